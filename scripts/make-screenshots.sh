#!/usr/bin/env bash
# Makes the README's two pictures from the program as a user installs it:
#   docs/images/main-window.png   the window showing the sample album
#   docs/images/sample-album.png  the first page of the sample album's web site in Chromium
# The build is installed (`cmake --install`, the program folder alone) into
# ~/.local/opt/korvels-html of a fresh home, /home/you, which a private mount namespace lays over
# /home for this script alone: the paths in the pictures are those a reader's own install shows,
# every run draws the same pictures, and your own home and settings are never touched.
# Needs xvfb, x11-utils, Chromium, ImageMagick and unshare (util-linux), which scripts/setup.sh
# installs.
#   scripts/make-screenshots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
[ -f "$build/CMakeCache.txt" ] || { echo "configure the build first (see README.md)" >&2; exit 1; }
cmake --build "$build" --target korvels_program >/dev/null

# Outside /home, which the namespace covers.
work=$(mktemp -d -p /tmp)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
cmake --install "$build" --prefix "$work/korvels-html" --component Program >/dev/null
version=$(sed -n 's/^project(KorvelsHtml VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# Root may mount in a namespace of its own; anyone else maps themselves to root in a new user
# namespace first.
namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount --propagation private)
"${namespace[@]}" true 2>/dev/null || {
    echo "make-screenshots: no private mount namespace here (${namespace[*]} failed)" >&2
    exit 1
}

"${namespace[@]}" bash -s -- "$work" "$version" <<'IN_NAMESPACE'
set -euo pipefail
work=$1
version=$2
mount -t tmpfs -o mode=755 tmpfs /home
export HOME=/home/you LC_ALL=C.UTF-8
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DOCUMENTS_DIR QT_QPA_PLATFORM QT_SCALE_FACTOR
program=$HOME/.local/opt/korvels-html
mkdir -p "$HOME/.local/opt" "$HOME/Documents" "$HOME/.config/Quillon"
cp -a "$work/korvels-html" "$program"

# The window opens on the sample album, at a size that shows the photo list and the preview.
cat > "$HOME/.config/Quillon/html Settings.ini" <<'INI'
[General]
Last%20Album=Sample Photo Album
Splitter%20Left=230
Preview%20Quality=0
INI
cat > "$HOME/.config/Quillon/frmMain.ini" <<'INI'
[General]
WindowState=0
Left=0
Top=0
Width=900
Height=620
INI

# The window is found by its caption, "Korvels html v" and the version; once it is there, the
# preview needs a moment to be drawn.
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    "$1" & program=$!
    for _ in $(seq 80); do
        xwininfo -name "Korvels html v$3" >/dev/null 2>&1 && break
        sleep 0.25
    done
    sleep 1
    import -window "Korvels html v$3" "$2"
    kill "$program"
' screenshot "$program/korvels-html" "$work/window.png" "$version"

# Go, as the README's first album does it: the sample album's site in ~/Documents/Korvels/.
"$program/korvels-album" generate "Sample Photo Album" 2>/dev/null
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/chromium" --hide-scrollbars --window-size=1000,760 \
    --screenshot="$work/page.png" "file://$HOME/Documents/Korvels/index.htm" 2>/dev/null
IN_NAMESPACE

mkdir -p docs/images
convert "$work/window.png" -strip docs/images/main-window.png
convert "$work/page.png" -strip docs/images/sample-album.png
echo "wrote docs/images/main-window.png and docs/images/sample-album.png"
