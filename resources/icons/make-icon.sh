#!/usr/bin/env bash
# Draws the program's icon, korvels.png (256 x 256), with ImageMagick: two photo cards on a
# rounded blue tile, the front one a sunset over green hills. The PNG is committed; run this
# again only to change the drawing.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The card behind: a plain sky.
convert -size 150x120 xc:white -bordercolor '#c8ccd4' -border 1 \
    \( -size 132x102 gradient:'#5b8fd6-#cfe3f7' \) -geometry +10+10 -composite \
    -background none -rotate -14 "$work/back.png"

# The card in front: sun, sky and two hills.
convert -size 168x132 xc:white \
    \( -size 148x112 gradient:'#ff9a3c-#ffd98a' \
       -fill '#fff3b0' -draw 'circle 100,52 100,34' \
       -fill '#3e7d3a' -draw 'path "M 0,112 L 0,80 Q 40,50 80,78 Q 110,60 148,74 L 148,112 Z"' \
       -fill '#2c5e2a' -draw 'path "M 0,112 L 0,96 Q 60,74 148,100 L 148,112 Z"' \) \
    -geometry +10+10 -composite -bordercolor '#9aa3b0' -border 1 \
    -background none -rotate 8 "$work/front.png"

convert -size 256x256 xc:none \
    -fill '#2b4a7e' -draw 'roundrectangle 8,8 247,247 44,44' \
    "$work/back.png" -geometry +22+40 -composite \
    \( "$work/front.png" \( +clone -background black -shadow 60x5+4+6 \) +swap \
       -background none -layers merge +repage \) -geometry +46+56 -composite \
    -depth 8 -strip -define png:exclude-chunks=date,time korvels.png
