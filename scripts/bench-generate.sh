#!/usr/bin/env bash
# Speed and peak memory of a whole generation run: korvels-album generate on 40 photos of 12 MP,
# Contact Sheet with full views and thumbnails, with 1 job and with 2 jobs, then with 2 jobs in
# smooth scaling and on the same photos carrying a Display P3 colour profile (the cost of the
# colour conversion). Not a test: numbers vary by machine.
#
#   scripts/bench-generate.sh [BUILD_DIR] [PHOTOS]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
count=${2:-40}
work="$build/bench/generate"
mkdir -p "$work/photos"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-"$work/runtime"}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target korvels-album tag_photo >/dev/null
cli="$build/bin/korvels-album"

# Camera-like photos: 4000 x 3000, 4:2:0, quality 92, with grain (about 4 MB each). One picture
# is made and copied under 40 names: every copy is still decoded in full.
source="$work/source-12mp.jpg"
if [ ! -f "$source" ]; then
    echo "making a 12 MP photo..." >&2
    convert -seed 7 -size 4000x3000 plasma:fractal -attenuate 0.4 +noise Gaussian \
        -sampling-factor 2x2 -quality 92 "$source"
fi
for i in $(seq -w 1 "$count"); do
    [ -f "$work/photos/photo$i.jpg" ] || cp "$source" "$work/photos/photo$i.jpg"
done

tagged="$work/source-12mp-p3.jpg"
[ -f "$tagged" ] || "$build/bench/tag_photo" "$source" "$tagged"
mkdir -p "$work/tagged"
for i in $(seq -w 1 "$count"); do
    [ -f "$work/tagged/photo$i.jpg" ] || cp "$tagged" "$work/tagged/photo$i.jpg"
done

album="$work/bench.korvel"
"$cli" create "$album" --style contact-sheet --title "Benchmark" --watermark "Quillon" \
    --output-folder "$work/site" "$work/photos" >/dev/null
tagged_album="$work/bench-p3.korvel"
"$cli" create "$tagged_album" --style contact-sheet --title "Benchmark" --watermark "Quillon" \
    --output-folder "$work/site" "$work/tagged" >/dev/null

# "cpu s" is the processor time of the run, which other work on a busy machine disturbs less
# than the elapsed seconds.
printf '%-10s %-6s %-8s %10s %12s %10s %10s\n' photos jobs scaling seconds photos/s "cpu s" "peak MB"
for run in "untagged 1 exact" "untagged 2 exact" "untagged 2 smooth" "P3 2 exact" "P3 2 smooth"; do
    read -r photos jobs scaling <<<"$run"
    rm -rf "$work/site"
    mkdir -p "$work/site"
    which="$album"
    [ "$photos" = untagged ] || which="$tagged_album"
    smooth=()
    [ "$scaling" = exact ] || smooth=(--smooth)
    /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$cli" generate "$which" --jobs "$jobs" \
        "${smooth[@]}" >/dev/null 2>&1
    read -r seconds user system kb <"$work/time.txt"
    awk -v p="$photos" -v j="$jobs" -v m="$scaling" -v s="$seconds" -v c="$(echo "$user + $system" | bc)" \
        -v k="$kb" -v n="$count" \
        'BEGIN { printf "%-10s %-6s %-8s %10.1f %12.2f %10.1f %10.0f\n", p, j, m, s, n / s, c, k / 1024 }'
done
