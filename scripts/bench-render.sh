#!/usr/bin/env bash
# Speed and peak memory of the renderer and the preview decode on 12 MP and 24 MP photos,
# next to djpeg decoding the same files with the floating-point inverse DCT (the floor of a
# full-size decode, which the renderer must do). Not a test: numbers vary by machine.
#
#   scripts/bench-render.sh [BUILD_DIR] [ITERATIONS]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
iterations=${2:-10}
work="$build/bench/work"
source "$root/scripts/bench-common.sh"
bench_prepare "$work" render_bench tag_photo
bench="$build/bench/render_bench"

# Camera-like sources: baseline, 4:2:0, quality 92, with grain so that the files have the size of
# real photos (about 4 MB for 12 MP). Made once and kept.
make_source() { # NAME WIDTH HEIGHT
    local file="$work/$1.jpg"
    if [ ! -f "$file" ]; then
        echo "making $1 ($2 x $3)..." >&2
        convert -seed 7 -size "$2x$3" plasma:fractal -attenuate 0.4 +noise Gaussian \
            -sampling-factor 2x2 -quality 92 "$file"
    fi
    echo "$file"
}

# Peak resident memory in MB of one command.
peak_mb() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }'
}

# Milliseconds per run of djpeg, averaged over the iterations.
djpeg_ms() {
    local start end
    start=$(date +%s%N)
    for _ in $(seq "$iterations"); do djpeg -dct float -outfile /dev/null "$1"; done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n="$iterations" 'BEGIN { printf "%.1f", ns / 1e6 / n }'
}

printf '%-16s %-18s %10s %14s\n' source what "ms/photo" "peak MB"
for sample in "12MP 4000 3000" "24MP 6000 4000"; do
    read -r name width height <<<"$sample"
    source=$(make_source "$name" "$width" "$height")
    printf '%-16s %-18s %10s %14s\n' "$name" "djpeg -dct float" "$(djpeg_ms "$source")" \
        "$(peak_mb djpeg -dct float -outfile /dev/null "$source")"
    for mode in full thumb thumb-from-full preview-best preview-medium preview-low \
        full-smooth thumb-smooth thumb-from-full-smooth preview-best-smooth preview-medium-smooth; do
        ms=$("$bench" "$mode" "$source" "$work" "$iterations")
        printf '%-16s %-18s %10s %14s\n' "$name" "$mode" "$ms" "$(peak_mb "$bench" "$mode" "$source" "$work" 1)"
    done
done
# The colour conversion's cost: the same 12 MP photo carrying a Display P3 profile.
tagged="$work/12MP-p3.jpg"
[ -f "$tagged" ] || "$build/bench/tag_photo" "$work/12MP.jpg" "$tagged"
for mode in full thumb full-smooth; do
    printf '%-16s %-18s %10s %14s\n' "12MP P3" "$mode" "$("$bench" "$mode" "$tagged" "$work" "$iterations")" \
        "$(peak_mb "$bench" "$mode" "$tagged" "$work" 1)"
done
# What the process needs before it decodes anything (Qt, fonts, libraries).
tiny=$(make_source tiny 64 48)
printf '%-16s %-18s %10s %14s\n' "64x48" "full (baseline)" "-" "$(peak_mb "$bench" full "$tiny" "$work" 1)"

# Small files whose headers declare huge pictures: refused or failing early, without the memory
# the header asks for. NAME SOURCE_OPTIONS WIDTH HEIGHT
make_bomb() {
    local file="$work/$1.jpg"
    convert -size 64x48 gradient: $2 "$file"
    python3 - "$file" "$3" "$4" <<'PY'
import sys
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = bytearray(open(path, "rb").read())
for code in (0xC0, 0xC2):
    at = data.find(bytes([0xFF, code]))
    if at >= 0:
        data[at + 5:at + 9] = height.to_bytes(2, "big") + width.to_bytes(2, "big")
        break
open(path, "wb").write(data)
PY
    echo "$file"
}
for sample in "bomb-65500 -strip 65500 65500" "bomb-progressive -interlace,JPEG 17000 17000"; do
    read -r name options width height <<<"$sample"
    bomb=$(make_bomb "$name" "${options//,/ }" "$width" "$height")
    printf '%-16s %-18s %10s %14s   %s\n' "$name" full "-" "$(peak_mb "$bench" full "$bomb" "$work" 1)" \
        "$("$bench" full "$bomb" "$work" 1 2>&1 | sed "s|^render_bench: $bomb: ||")"
done
