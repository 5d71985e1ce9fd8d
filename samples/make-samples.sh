#!/usr/bin/env bash
# Draws the sample photos (800 x 600 JPEGs) with ImageMagick and writes the album file
# "Sample Photo Album.korvel" that lists them. Both are committed; the build only copies them.
# Run this again only to change the pictures or the album.
set -euo pipefail
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
out=Samples
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every picture carries a small label in its bottom left corner, so that each output image
# can be traced back to its source.
finish() { # finish FILE LABEL: label, strip and write a baseline JPEG
    convert "$work/scene.png" -font "$font" -pointsize 16 -fill '#ffffffc0' \
        -gravity southwest -annotate +14+10 "$2" \
        -strip -sampling-factor 2x2 -quality 85 "$out/$1"
}

# 1. Sunset over the hills.
convert -size 800x600 gradient:'#ff8c42-#ffe29a' \
    -fill '#fff4c2' -draw 'circle 540,300 540,240' \
    -fill '#467a3c' -draw 'path "M 0,600 L 0,380 Q 200,260 420,370 Q 600,300 800,350 L 800,600 Z"' \
    -fill '#2f5a2a' -draw 'path "M 0,600 L 0,470 Q 300,360 800,480 L 800,600 Z"' \
    "$work/scene.png"
finish sunset.jpg "Korvels sample 1"

# 2. Mountain lake (a file name with a space).
convert -size 800x360 gradient:'#4a7fc1-#cfe4f5' \
    -fill '#6b7280' -draw 'polygon 0,360 180,120 330,300 470,90 640,280 800,160 800,360' \
    -fill white -draw 'polygon 150,160 180,120 212,160 195,150 180,165 165,152' \
    -fill white -draw 'polygon 435,140 470,90 505,140 488,130 470,148 452,132' \
    "$work/top.png"
convert "$work/top.png" \( "$work/top.png" -flip -modulate 80,70 -fill '#1d4e89' -colorize 45% \) \
    -append -crop 800x600+0+0 +repage "$work/scene.png"
finish "Mountain Lake.jpg" "Korvels sample 2"

# 3. Night sky: stars from seeded noise, and a crescent moon (a disc with a disc cut out).
convert -size 800x600 -seed 7 xc:gray50 +noise Random -channel G -separate +channel \
    -threshold 99.85% -morphology Dilate Disk:1 "$work/stars.png"
convert -size 800x600 xc:none -fill '#f6f1d3' -draw 'circle 620,140 620,90' \
    \( -size 800x600 xc:none -fill black -draw 'circle 598,125 598,80' \) \
    -compose DstOut -composite "$work/moon.png"
convert -size 800x600 gradient:'#050a24-#1b2a5c' "$work/stars.png" -compose Screen -composite \
    "$work/moon.png" -compose Over -composite \
    -fill '#0a0f1f' -draw 'path "M 0,600 L 0,520 Q 400,470 800,530 L 800,600 Z"' \
    "$work/scene.png"
finish night-sky.jpg "Korvels sample 3"

# 4. Pine forest.
trees=""
for i in $(seq 0 13); do
    x=$((i * 62 + (i % 3) * 9)); h=$((200 + (i * 37) % 140)); base=$((560 - (i % 2) * 40))
    trees+="polygon $((x - 45)),$base $x,$((base - h)) $((x + 45)),$base "
done
convert -size 800x600 gradient:'#bfe0f0-#eaf6e8' \
    -fill '#5a8f4e' -draw 'rectangle 0,500 800,600' \
    -fill '#1f4d2b' -draw "$trees" "$work/scene.png"
finish forest.jpg "Korvels sample 4"

# 5. Sailing boats.
boats=""
for x in 140 380 600; do
    boats+="polygon $x,420 $x,220 $((x + 110)),420 "
    boats+="polygon $((x - 60)),430 $((x + 140)),430 $((x + 110)),465 $((x - 30)),465 "
done
convert -size 800x600 gradient:'#9fd3f2-#2d6fa8' -fill '#f7f7f2' -draw "$boats" \
    -fill '#ffffff80' -draw 'line 0,500 800,500 line 0,540 800,540' "$work/scene.png"
finish harbour.jpg "Korvels sample 5"

# 6. Tulips, stored lying on their side: the album turns the photo a quarter turn clockwise.
flowers=""
for i in 0 1 2 3 4; do
    x=$((70 + i * 115)); top=$((260 + (i % 2) * 70))
    flowers+="stroke-width 8 stroke '#2e7d32' line $x,800 $x,$top stroke-width 1 stroke none "
done
convert -size 600x800 gradient:'#fdf6e3-#cfe8c9' -draw "$flowers" \
    -fill '#d7263d' -draw 'ellipse 70,250 38,55 0,360 ellipse 300,250 38,55 0,360 ellipse 530,250 38,55 0,360' \
    -fill '#f49d37' -draw 'ellipse 185,320 38,55 0,360 ellipse 415,320 38,55 0,360' \
    -rotate -90 "$work/scene.png"
finish tulips.jpg "Korvels sample 6"

# 7. Desert dunes.
convert -size 800x600 gradient:'#f9d9a8-#e07a3f' \
    -fill '#d99a5b' -draw 'path "M 0,600 L 0,330 Q 250,220 520,360 Q 680,420 800,330 L 800,600 Z"' \
    -fill '#b86f35' -draw 'path "M 0,600 L 0,470 Q 330,350 800,450 L 800,600 Z"' \
    "$work/scene.png"
finish desert.jpg "Korvels sample 7"

# 8. City at night: seeded building heights and lit windows.
buildings="" windows=""
RANDOM=42
x=0
while [ "$x" -lt 800 ]; do
    w=$((60 + RANDOM % 50)); top=$((150 + RANDOM % 250))
    buildings+="rectangle $x,$top $((x + w - 6)),600 "
    for wy in $(seq $((top + 14)) 28 580); do
        for wx in $(seq $((x + 8)) 16 $((x + w - 20))); do
            [ $((RANDOM % 3)) -eq 0 ] && windows+="rectangle $wx,$wy $((wx + 7)),$((wy + 12)) "
        done
    done
    x=$((x + w))
done
convert -size 800x600 gradient:'#1a1440-#4b2c6b' -fill '#15151f' -draw "$buildings" \
    -fill '#ffd166' -draw "$windows" "$work/scene.png"
finish city.jpg "Korvels sample 8"

python3 make-album.py
