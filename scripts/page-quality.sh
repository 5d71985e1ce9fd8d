#!/usr/bin/env bash
# The Gallery style's pages as a phone and a desktop load them: Lighthouse's scores (Performance,
# Accessibility, Best Practices, SEO), the layout shift, and the first screen's bytes and requests,
# for the sample album, a 24-photo album and a 1,000-photo album (whose first screen should cost
# what the 24-photo one does: images below it load only when scrolled to), and a site's home page
# of three albums. Each site is served
# over HTTP from 127.0.0.1 with gzip, as a web host would. Not a test: numbers vary by machine.
#
#   scripts/page-quality.sh [BUILD_DIR]
#
# Needs Chromium (scripts/setup.sh) and Lighthouse, pinned in bench/page-quality/package-lock.json
# and installed here with `npm ci`.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
work="$build/bench/page-quality"
source "$root/scripts/bench-common.sh"
bench_prepare "$work" korvels-album
cli="$build/bin/korvels-album"
export CHROME_PATH=${CHROME_PATH:-/usr/bin/chromium}

tools="$work/tools"
mkdir -p "$tools"
cp "$root/bench/page-quality/"{package.json,package-lock.json,serve.js,scores.js,screen-bytes.js} "$tools/"
(cd "$tools" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

# 24 photos of mixed shapes, larger than the full-view box, made once.
photos="$work/photos24"
if [ ! -f "$photos/photo24.jpg" ]; then
    echo "making 24 photos..." >&2
    mkdir -p "$photos"
    # Soft colour clouds made at a quarter of the size and enlarged (quick), with a little grain.
    for i in $(seq 1 24); do
        case $((i % 4)) in
        0) size=450x600 ;;
        1) size=600x450 ;;
        2) size=600x400 ;;
        3) size=500x500 ;;
        esac
        convert -seed "$i" -size "$size" plasma:fractal -blur 0x1 -resize 400% -attenuate 0.2 \
            +noise Gaussian -quality 90 "$photos/photo$(printf %02d "$i").jpg"
    done
fi
# 1,000 photos: the 24 under other names, each still rendered.
many="$work/photos1000"
if [ ! -f "$many/photo1000.jpg" ]; then
    mkdir -p "$many"
    for i in $(seq 1 1000); do
        cp "$photos/photo$(printf %02d $(((i - 1) % 24 + 1))).jpg" "$many/photo$(printf %04d "$i").jpg"
    done
fi

make_site() { # NAME TITLE PHOTO_FOLDER
    local album="$work/$1.korvel"
    "$cli" create "$album" --style gallery --title "$2" --output-folder "$work/site-$1" "$3" >/dev/null
    "$cli" generate "$album" >/dev/null 2>&1
}
make_site sample "Sample Photo Album" "$root/samples/Samples"
make_site album24 "A day by the sea" "$photos"
make_site album1000 "A thousand photos" "$many"

port=8765
for site in sample album24 album1000; do
    node "$tools/serve.js" "$work/site-$site" "$port" &
    server=$!
    sleep 0.5
    flags="--headless=new --no-sandbox --disable-gpu --no-first-run --disable-background-networking --disable-component-update --disable-sync"
    for form in mobile desktop; do
        preset=()
        [ "$form" = desktop ] && preset=(--preset=desktop)
        "$tools/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/index.htm" "${preset[@]}" \
            --only-categories=performance,accessibility,best-practices,seo --output=json \
            --output-path="$work/$site-$form.json" --chrome-flags="$flags" --quiet
    done
    "$tools/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/$(cd "$work/site-$site" && ls -- *.htm | grep -v '^index.htm$' | head -1)" \
        --only-categories=performance,accessibility,best-practices,seo --output=json \
        --output-path="$work/$site-photo-mobile.json" --chrome-flags="$flags" --quiet
    node "$tools/screen-bytes.js" "$site index" "http://127.0.0.1:$port/index.htm"
    kill "$server"
    wait "$server" 2>/dev/null || true
    node "$tools/scores.js" "$site index" "$work/$site-mobile.json" "$work/$site-desktop.json"
    node "$tools/scores.js" "$site photo page" "$work/$site-photo-mobile.json"
    echo "$site: index.htm $(stat -c %s "$work/site-$site/index.htm") bytes, $(gzip -9c "$work/site-$site/index.htm" | wc -c) gzipped;" \
        "style sheet and script $(cat "$work/site-$site/gallery.css" "$work/site-$site/gallery.js" | gzip -9 | wc -c) bytes gzipped"
done

# A site's home page: three albums of the 24 photos (Gallery, Contact Sheet, SlideShow), two of
# them in a section, made with generate-site.
program="$work/site-program"
mkdir -p "$program"
cp "$cli" "$program/"
i=0
for style in gallery contact-sheet slideshow; do
    i=$((i + 1))
    files=$(ls "$photos"/*.jpg | sed -n "$(( (i - 1) * 8 + 1 )),$(( i * 8 ))p")
    # shellcheck disable=SC2086
    "$program/korvels-album" create "$program/Days $i.korvel" --style "$style" --title "Day $i by the sea" $files \
        >/dev/null
done
"$program/korvels-album" create-site "$program/Seaside.korvelsite" --title "By the sea" \
    --output-folder "$work/site-home" "Days 1" "Days 2" "Days 3" >/dev/null
"$program/korvels-album" generate-site "$program/Seaside.korvelsite" >/dev/null 2>&1
node "$tools/serve.js" "$work/site-home" "$port" &
server=$!
sleep 0.5
for form in mobile desktop; do
    preset=()
    [ "$form" = desktop ] && preset=(--preset=desktop)
    "$tools/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/index.htm" "${preset[@]}" \
        --only-categories=performance,accessibility,best-practices,seo --output=json \
        --output-path="$work/home-$form.json" --chrome-flags="$flags" --quiet
done
node "$tools/screen-bytes.js" "site home page" "http://127.0.0.1:$port/index.htm"
kill "$server"
wait "$server" 2>/dev/null || true
node "$tools/scores.js" "site home page" "$work/home-mobile.json" "$work/home-desktop.json"
