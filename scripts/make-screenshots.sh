#!/usr/bin/env bash
# Makes the README's two pictures from a built tree: docs/images/main-window.png, the window
# showing the sample album, and docs/images/sample-album.png, the first page of the sample
# album's web site in Chromium. Runs in a private HOME, so your own settings are not touched.
# Needs xvfb and Chromium, which scripts/setup.sh installs, and ImageMagick (imagemagick).
#   scripts/make-screenshots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}")/bin
[ -x "$bin/korvels-html" ] && [ -x "$bin/korvels-album" ] || { echo "build the program first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/images "$work/home/Documents" "$work/config/Quillon"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
unset QT_QPA_PLATFORM

# The window opens on the sample album, at a size that shows the photo list and the preview.
cat > "$work/config/Quillon/html Settings.ini" <<'INI'
[General]
Last%20Album=Sample Photo Album
Splitter%20Left=230
Preview%20Quality=0
INI
cat > "$work/config/Quillon/frmMain.ini" <<'INI'
[General]
WindowState=0
Left=0
Top=0
Width=900
Height=620
INI

# The window is found by its caption, "Korvels html v" and the version.
version=$(sed -n 's/^project(KorvelsHtml VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    "$1" & program=$!
    sleep 5
    import -window "Korvels html v$3" "$2"
    kill "$program"
' screenshot "$bin/korvels-html" "$work/window.png" "$version"
convert "$work/window.png" -strip docs/images/main-window.png

"$bin/korvels-album" generate "Sample Photo Album" --output-folder "$work/site/"
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking --disable-component-update --disable-sync --user-data-dir="$work/chromium" --hide-scrollbars --window-size=1000,760 \
    --screenshot="$work/page.png" "file://$work/site/index.htm" 2>/dev/null
convert "$work/page.png" -strip docs/images/sample-album.png
echo "wrote docs/images/main-window.png and docs/images/sample-album.png"
