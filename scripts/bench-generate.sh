#!/usr/bin/env bash
# Speed and peak memory of a whole generation run: korvels-album generate on 40 photos of 12 MP,
# Contact Sheet with full views and thumbnails, with 1 job and with 2 jobs, exact and smooth,
# untagged and carrying a Display P3 colour profile; the Gallery on the same photos, against the
# Contact Sheet at its own sizes and at the Gallery's; and the same photo as HEIC (heif-enc,
# quality 60, what phones write at 12 MP). Then what bounds the smooth mode's gain
# (djpeg's decodes of the same photo: full size, at the quarter scale smooth scaling uses, and
# at an eighth, which still reads every coefficient) and the colour conversion's share of a run
# of tagged photos. Not a test: numbers vary by machine.
#
#   scripts/bench-generate.sh [BUILD_DIR] [PHOTOS] [REPEATS]
#   scripts/bench-generate.sh [BUILD_DIR] mixed [REPEATS]
#
# "mixed" times instead 12 photos of 12 and 24 MP (baseline, progressive and grey, the large
# ones spread through the list) with 1 job and with 2 jobs, in elapsed seconds: what starting
# the largest photos first is for is that two workers end together.
#
# Each run is repeated and the one with the least processor time is shown: "cpu s" (user +
# system) is disturbed far less than the elapsed seconds by other work on a busy machine.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
count=${2:-40}
repeats=${3:-3}
work="$build/bench/generate"
source "$root/scripts/bench-common.sh"
bench_prepare "$work" korvels-album tag_photo render_bench
cli="$build/bin/korvels-album"

# A camera-like photo: 4000 x 3000, 4:2:0, quality 93, about 4.4 MB (2.9 bits a pixel, what
# cameras and phones write at 12 MP). Shapes with sharp edges over soft colour clouds, a fine
# regular texture and grain: the mix of flat areas, edges and detail whose coefficients the
# decoder's Huffman stage must read. One picture is made and copied under each name: every
# copy is still decoded in full.
source="$work/camera-12mp.jpg"
if [ ! -f "$source" ]; then
    echo "making a 12 MP photo..." >&2
    shapes=$(python3 - <<'PY'
import random
random.seed(7)
width, height = 4000, 3000
for _ in range(900):
    r, g, b = (random.randint(0, 255) for _ in range(3))
    x, y = random.randint(0, width), random.randint(0, height)
    size = int(random.expovariate(1 / 120)) + 4
    kind = random.random()
    if kind < 0.4:
        print(f"fill rgb({r},{g},{b}) ellipse {x},{y} {size},{int(size * random.uniform(0.3, 1.5))} 0,360")
    elif kind < 0.7:
        print(f"fill rgb({r},{g},{b}) rectangle {x},{y} {x + size},{y + int(size * random.uniform(0.2, 2))}")
    else:
        print(f"stroke rgb({r},{g},{b}) stroke-width {random.randint(1, 4)} "
              f"line {x},{y} {x + random.randint(-400, 400)},{y + random.randint(-400, 400)} stroke none")
PY
    )
    convert -seed 7 -size 4000x3000 plasma:fractal -blur 0x2 -draw "$shapes" -blur 0x0.8 \
        \( -size 4000x3000 pattern:bricks -negate -blur 0x0.5 \) -compose softlight -composite \
        -attenuate 0.35 +noise Gaussian -blur 0x0.5 -sampling-factor 2x2 -quality 93 "$source"
fi

if [ "$count" = mixed ]; then
    variant() { # NAME CONVERT-OPTIONS...: a variant of the 12 MP photo, made once
        local file="$work/$1.jpg"
        shift
        [ -f "$file" ] || convert "$source" "$@" -sampling-factor 2x2 -quality 93 "$file"
        echo "$file"
    }
    p12=$(variant camera-12mp-progressive -interlace JPEG)
    g12=$(variant camera-12mp-grey -colorspace Gray)
    b24=$(variant camera-24mp -resize '6000x4000!')
    p24=$(variant camera-24mp-progressive -resize '6000x4000!' -interlace JPEG)
    g24=$(variant camera-24mp-grey -resize '6000x4000!' -colorspace Gray)
    rm -rf "$work/mixed"
    mkdir -p "$work/mixed"
    i=0
    for photo in "$source" "$p12" "$b24" "$g12" "$source" "$p24" "$p12" "$source" "$g24" "$g12" \
        "$source" "$b24"; do
        i=$((i + 1))
        cp "$photo" "$work/mixed/photo$(printf %02d $i).jpg"
    done
    mixed_album="$work/bench-mixed.korvel"
    "$cli" create "$mixed_album" --style contact-sheet --title "Benchmark" --watermark "Quillon" \
        --output-folder "$work/site" "$work/mixed" >/dev/null
    echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors; 12 photos, 12 and 24 MP"
    declare -A elapsed
    for jobs in 1 2; do
        best=""
        for _ in $(seq "$repeats"); do
            rm -rf "$work/site"
            mkdir -p "$work/site"
            /usr/bin/time -f '%e %U %S' -o "$work/time.txt" "$cli" generate "$mixed_album" --jobs "$jobs" \
                >/dev/null 2>&1
            read -r seconds user system <"$work/time.txt"
            if [ -z "$best" ] || [ "$(echo "$seconds < ${best%% *}" | bc)" = 1 ]; then
                best="$seconds $(echo "$user + $system" | bc)"
            fi
        done
        read -r seconds cpu <<<"$best"
        elapsed[$jobs]=$seconds
        printf 'jobs %s: %8.1f s elapsed, %8.1f s processor\n' "$jobs" "$seconds" "$cpu"
    done
    awk -v one="${elapsed[1]}" -v two="${elapsed[2]}" 'BEGIN { printf "2 jobs / 1 job: %.2fx\n", two / one }'
    exit 0
fi

tagged="$work/camera-12mp-p3.jpg"
[ -f "$tagged" ] || "$build/bench/tag_photo" "$source" "$tagged"
heic="$work/camera-12mp.heic"
[ -f "$heic" ] || heif-enc -q 60 -o "$heic" "$source" >/dev/null
rm -rf "$work/photos" "$work/tagged" "$work/heic"
mkdir -p "$work/photos" "$work/tagged" "$work/heic"
for i in $(seq -w 1 "$count"); do
    cp "$source" "$work/photos/photo$i.jpg"
    cp "$tagged" "$work/tagged/photo$i.jpg"
    cp "$heic" "$work/heic/photo$i.heic"
done

album="$work/bench.korvel"
"$cli" create "$album" --style contact-sheet --title "Benchmark" --watermark "Quillon" \
    --output-folder "$work/site" "$work/photos" >/dev/null
gallery_album="$work/bench-gallery.korvel"
"$cli" create "$gallery_album" --style gallery --title "Benchmark" --watermark "Quillon" \
    --output-folder "$work/site" "$work/photos" >/dev/null
# The Contact Sheet at the Gallery's sizes (full views 1600 x 1200, thumbnails 240 high): the same
# decode and full view, without the Gallery's extra widths.
sized_album="$work/bench-sized.korvel"
"$cli" create "$sized_album" --style contact-sheet --title "Benchmark" --watermark "Quillon" \
    --full 1600x1200 --thumb 320x240 --output-folder "$work/site" "$work/photos" >/dev/null
tagged_album="$work/bench-p3.korvel"
"$cli" create "$tagged_album" --style contact-sheet --title "Benchmark" --watermark "Quillon" \
    --output-folder "$work/site" "$work/tagged" >/dev/null
heic_album="$work/bench-heic.korvel"
"$cli" create "$heic_album" --style contact-sheet --title "Benchmark" --watermark "Quillon" \
    --output-folder "$work/site" "$work/heic" >/dev/null

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors; $(stat -c %s "$source") bytes a photo" \
    "($(stat -c %s "$heic") as HEIC)"
printf '%-10s %-6s %-8s %10s %12s %10s %12s %10s\n' photos jobs scaling seconds photos/s "cpu s" "cpu ms/photo" "peak MB"
declare -A cpu_ms
for run in "untagged 1 exact" "untagged 2 exact" "untagged 2 smooth" "P3 2 exact" "P3 2 smooth" \
    "sized 1 exact" "sized 2 exact" "gallery 1 exact" "gallery 2 exact" "HEIC 1 exact" "HEIC 2 exact" \
    "HEIC 2 smooth"; do
    read -r photos jobs scaling <<<"$run"
    case $photos in
    untagged) which="$album" ;;
    P3) which="$tagged_album" ;;
    sized) which="$sized_album" ;;
    gallery) which="$gallery_album" ;;
    HEIC) which="$heic_album" ;;
    esac
    smooth=()
    [ "$scaling" = exact ] || smooth=(--smooth)
    best=""
    for _ in $(seq "$repeats"); do
        rm -rf "$work/site"
        mkdir -p "$work/site"
        /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$cli" generate "$which" --jobs "$jobs" \
            "${smooth[@]}" >/dev/null 2>&1
        read -r seconds user system kb <"$work/time.txt"
        cpu=$(echo "$user + $system" | bc)
        if [ -z "$best" ] || [ "$(echo "$cpu < ${best%% *}" | bc)" = 1 ]; then
            best="$cpu $seconds $kb"
        fi
    done
    read -r cpu seconds kb <<<"$best"
    cpu_ms["$run"]=$(echo "scale=1; 1000 * $cpu / $count" | bc)
    awk -v p="$photos" -v j="$jobs" -v m="$scaling" -v s="$seconds" -v c="$cpu" -v k="$kb" -v n="$count" \
        'BEGIN { printf "%-10s %-6s %-8s %10.1f %12.2f %10.1f %12.1f %10.0f\n", p, j, m, s, n / s, c, 1000 * c / n, k / 1024 }'
done

# The Gallery writes four images a photo (full view at 1600 x 1200 and half of it, thumbnail and
# twice it) to the Contact Sheet's two, the smaller ones all from one read of the full view. Its
# default full views are 1600 x 1200 to the Contact Sheet's 640 x 480: "sized" is the Contact
# Sheet at the Gallery's sizes.
awk -v s1="${cpu_ms[untagged 1 exact]}" -v s2="${cpu_ms[untagged 2 exact]}" -v z1="${cpu_ms[sized 1 exact]}" \
    -v z2="${cpu_ms[sized 2 exact]}" -v g1="${cpu_ms[gallery 1 exact]}" -v g2="${cpu_ms[gallery 2 exact]}" 'BEGIN {
    printf "Gallery photos/s against the Contact Sheet on the same photos (cpu time), 1 job / 2 jobs:\n"
    printf "  at the same sizes %.2fx / %.2fx; at each style'"'"'s own sizes %.2fx / %.2fx\n", z1 / g1, z2 / g2, s1 / g1, s2 / g2 }'

# Processor milliseconds of one command, the least of the repeats, each of ten runs (the times
# are counted in hundredths of a second).
least_ms() {
    local best="" ms
    for _ in $(seq "$repeats"); do
        /usr/bin/time -f '%U %S' -o "$work/time.txt" \
            bash -c 'for _ in 1 2 3 4 5 6 7 8 9 10; do "$@" >/dev/null 2>&1; done' least_ms "$@"
        ms=$(awk '{ printf "%.1f", 100 * ($1 + $2) }' "$work/time.txt")
        if [ -z "$best" ] || [ "$(echo "$ms < $best" | bc)" = 1 ]; then best=$ms; fi
    done
    echo "$best"
}
full=$(least_ms djpeg -dct float -outfile /dev/null "$source")
quarter=$(least_ms djpeg -scale 1/4 -outfile /dev/null "$source")
eighth=$(least_ms djpeg -scale 1/8 -outfile /dev/null "$source")
exact="${cpu_ms[untagged 2 exact]}"
smooth="${cpu_ms[untagged 2 smooth]}"
echo
echo "djpeg, cpu ms a photo: full size $full, 1/4 $quarter, 1/8 $eighth"
# Decoding at 1/8 still reads and Huffman-decodes every coefficient: no scale decodes for less,
# and the rest of a run (encoding, thumbnails, watermark, pages) costs the same in both modes.
awk -v e="$exact" -v s="$smooth" -v f="$full" -v q="$quarter" -v h="$eighth" 'BEGIN {
    printf "smooth run / exact run: %.2fx faster; the decode alone: %.2fx at 1/4, %.2fx at the 1/8 floor\n",
        e / s, f / q, f / h }'

# The colour conversion's share: its cost on one full view's pixels (the thumbnail is made from
# the full view, already sRGB) against a tagged photo's processor time.
colour=$("$build/bench/render_bench" colour - "$work" 50)
colour_lcms=$("$build/bench/render_bench" colour-lcms - "$work" 50)
awk -v c="$colour" -v l="$colour_lcms" -v e="${cpu_ms[P3 2 exact]}" -v s="${cpu_ms[P3 2 smooth]}" \
    -v u="${cpu_ms[untagged 2 exact]}" 'BEGIN {
    printf "colour conversion, cpu ms a photo: %.2f (LittleCMS alone %.2f); share of a tagged run: exact %.1f %%, smooth %.1f %%\n",
        c, l, 100 * c / e, 100 * c / s
    printf "(tagged run less untagged run, exact: %.1f ms a photo)\n", e - u }'
