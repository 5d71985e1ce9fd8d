#!/usr/bin/env bash
# A site made from a folder tree against the same photos as one album: korvels-album with 2 jobs
# on FOLDERS folders of PHOTOS photos of 12 MP each (20 x 25 by default), Contact Sheet albums
# (or STYLE). Times `create-site --from-tree` and the first `generate-site`, the same photos as
# one album's `generate`, and a second `generate-site` with nothing changed; prints photos per
# second of both and the second Go's share of the first. Not a test: numbers vary by machine.
#
#   scripts/bench-site.sh [BUILD_DIR] [FOLDERS] [PHOTOS] [STYLE]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
folders=${2:-20}
photos=${3:-25}
style=${4:-contact-sheet}
work="$build/bench/site"
source "$root/scripts/bench-common.sh"
bench_prepare "$work" korvels-album
export XDG_CACHE_HOME="$work/cache"
# The albums and the site are kept in a program folder of the benchmark's own.
program="$work/program"
mkdir -p "$program"
cp "$build/bin/korvels-album" "$program/"
cli="$program/korvels-album"

source="$work/source-12mp.jpg"
if [ ! -f "$source" ]; then
    echo "making a 12 MP photo..." >&2
    convert -seed 7 -size 4000x3000 plasma:fractal -attenuate 0.4 +noise Gaussian \
        -sampling-factor 2x2 -quality 92 "$source"
fi
rm -rf "$work/tree" "$work/site" "$work/album" "$work/cache" "$program"/*.korvel "$program"/*.korvelsite
for f in $(seq -f '%02g' 1 "$folders"); do
    # Ten folders to a section, as a tree of years would have them.
    dir="$work/tree/part$(( (10#$f - 1) / 10 + 1 ))/folder$f"
    mkdir -p "$dir"
    for p in $(seq -f '%02g' 1 "$photos"); do
        cp "$source" "$dir/photo$p.jpg"
    done
done
total=$((folders * photos))

# "seconds" of one command, its standard error kept in err.txt.
timed()
{
    /usr/bin/time -f '%e' -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt"
    cat "$work/time.txt"
}

made=$(timed "$cli" create-site Bench --output-folder "$work/site" --from-tree "$work/tree" --style "$style")
first=$(timed "$cli" generate-site Bench --jobs 2)
"$cli" create Whole --style "$style" --output-folder "$work/album" $(find "$work/tree" -mindepth 2 -type d | sort) \
    >/dev/null
album=$(timed "$cli" generate Whole --jobs 2)
second=$(timed "$cli" generate-site Bench --jobs 2)
uptodate=$(grep -oE '[0-9]+ of [0-9]+ images were up to date$' "$work/err.txt" || true)

awk -v n="$total" -v f="$folders" -v made="$made" -v first="$first" -v album="$album" -v second="$second" \
    -v up="$uptodate" 'BEGIN {
    printf "%d photos of 12 MP in %d folders, 2 jobs\n", n, f
    printf "create-site --from-tree   %7.2f s\n", made
    printf "generate-site, first      %7.2f s  %6.2f photos/s\n", first, n / first
    printf "generate, one album       %7.2f s  %6.2f photos/s\n", album, n / album
    printf "site / album              %7.3f x\n", (n / first) / (n / album)
    printf "generate-site, unchanged  %7.2f s  %6.2f %% of the first (%s)\n", second, 100 * second / first, up
}'
