#!/usr/bin/env bash
# Speed and peak memory of a whole generation run: korvels-album generate on 40 photos of 12 MP,
# Contact Sheet with full views and thumbnails, with 1 job and with 2 jobs. Not a test: numbers
# vary by machine.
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
cmake --build "$build" --target korvels-album >/dev/null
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

album="$work/bench.korvel"
"$cli" create "$album" --style contact-sheet --title "Benchmark" --watermark "Quillon" \
    --output-folder "$work/site" "$work/photos" >/dev/null

printf '%-6s %10s %12s %10s\n' jobs seconds photos/s "peak MB"
for jobs in 1 2; do
    rm -rf "$work/site"
    mkdir -p "$work/site"
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$cli" generate "$album" --jobs "$jobs" >/dev/null 2>&1
    read -r seconds kb <"$work/time.txt"
    awk -v j="$jobs" -v s="$seconds" -v k="$kb" -v n="$count" \
        'BEGIN { printf "%-6s %10.1f %12.2f %10.0f\n", j, s, n / s, k / 1024 }'
done
