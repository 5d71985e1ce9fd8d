#!/usr/bin/env bash
# How long a Go takes when little or nothing changed: korvels-album generate with 2 jobs on 40
# photos of 12 MP (Contact Sheet, full views, thumbnails, watermark), first into an empty folder,
# then again unchanged, after a change of the title and colours, after a change of the thumbnail
# size, and after one photo was turned. Each line gives the time, the processor time and how many
# images were made; at the end the site is compared byte for byte with a full render. Not a
# test: numbers vary by machine.
#
#   scripts/bench-incremental.sh [BUILD_DIR] [PHOTOS]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
count=${2:-40}
work="$build/bench/incremental"
source "$root/scripts/bench-common.sh"
bench_prepare "$work" korvels-album
mkdir -p "$work/photos"
# The records of the output folders stay with the benchmark, out of the user's cache.
export XDG_CACHE_HOME="$work/cache"
cli="$build/bin/korvels-album"

# Camera-like photos: 4000 x 3000, 4:2:0, quality 92, with grain (about 4 MB each), one picture
# copied under 40 names.
source="$work/source-12mp.jpg"
if [ ! -f "$source" ]; then
    echo "making a 12 MP photo..." >&2
    convert -seed 7 -size 4000x3000 plasma:fractal -attenuate 0.4 +noise Gaussian \
        -sampling-factor 2x2 -quality 92 "$source"
fi
for i in $(seq -f '%02g' 1 "$count"); do
    [ -f "$work/photos/photo$i.jpg" ] || cp "$source" "$work/photos/photo$i.jpg"
done

album="$work/bench.korvel"
site="$work/site"
rm -rf "$site" "$work/cache"
mkdir -p "$site"

# The album as `create` writes it: the same photos in the same order, then the options given.
make_album()
{
    "$cli" create "$album" --style contact-sheet --watermark "Quillon" --output-folder "$site" "$@" \
        "$work/photos" >/dev/null
}

# One Go: "step seconds cpu-seconds made-images of images".
go()
{
    local step=$1
    shift
    /usr/bin/time -f '%e %U %S' -o "$work/time.txt" "$cli" generate "$album" --jobs 2 "$@" \
        >/dev/null 2>"$work/err.txt"
    read -r seconds user system <"$work/time.txt"
    local line up total
    line=$(grep -oE '[0-9]+ of [0-9]+ images were up to date$' "$work/err.txt" || true)
    up=$(echo "$line" | awk '{ print $1 }')
    total=$(echo "$line" | awk '{ print $3 }')
    awk -v step="$step" -v s="$seconds" -v c="$(echo "$user + $system" | bc)" -v up="${up:-0}" \
        -v total="${total:-?}" 'BEGIN {
            made = total == "?" ? "?" : total - up
            printf "%-24s %9.2f %9.2f %8s %8s\n", step, s, c, made, total
        }'
    echo "$seconds" >>"$work/seconds.txt"
}

rm -f "$work/seconds.txt"
printf '%-24s %9s %9s %8s %8s\n' step seconds "cpu s" made images
make_album --title "Benchmark"
go "first Go"
go "second Go, unchanged"
make_album --title "Another title" --text-color "#333333" --background "#FFFFEE"
go "title and colours"
make_album --title "Another title" --text-color "#333333" --background "#FFFFEE" --thumb 240x180
go "thumbnail size"
# A quarter turn of the middle photo, as Rotate would store it: the album file's photo line is
# "data:", path, marker, title, turns, each ended by NUL.
middle=$(printf 'photo%02d.jpg' $(((count + 1) / 2)))
perl -0777 -pi -e "s/\Q$middle\E\0\0\r\n/$middle\0001\0\r\n/" "$album"
"$cli" show "$album" | grep -q "$middle	1\$" || { echo "the photo was not turned" >&2; exit 1; }
go "one photo turned"

awk 'NR == 1 { first = $1 } NR == 2 { printf "second Go: %.1f %% of the first\n", 100 * $1 / first }' \
    "$work/seconds.txt"

# The site after these steps must be the very bytes of a full render of the same album.
rm -rf "$work/full"
mkdir -p "$work/full"
"$cli" generate "$album" --jobs 2 --full-render --output-folder "$work/full" >/dev/null 2>&1
if diff -r "$site" "$work/full" >/dev/null; then
    echo "the site equals a full render byte for byte"
else
    echo "the site DIFFERS from a full render:" >&2
    diff -rq "$site" "$work/full" >&2 || true
    exit 1
fi
