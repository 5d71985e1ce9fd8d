#!/usr/bin/env bash
# Writes pictures of the main window, the settings page in every style (light and dark), the
# About box and the dialogs into a folder, for a person to look at after changing the window.
#   scripts/review-screens.sh [BUILD_DIR] [FOLDER]   (defaults: build-test-release, /tmp/korvels-screens)
# Needs xvfb (scripts/setup.sh installs it). The pictures are made on a virtual X display, so
# fonts and styles are the desktop's, not the offscreen platform's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-test-release}")
folder=$(realpath -m "${2:-/tmp/korvels-screens}")
cmake --build "$build" --target screens_WindowScreens screens_SettingsScreens >/dev/null
mkdir -p "$folder"
unset QT_QPA_PLATFORM
for program in screens_WindowScreens screens_SettingsScreens; do
    KORVELS_SCREENSHOT_DIR="$folder" xvfb-run -a -s "-screen 0 1600x1200x24" "$build/tests/$program"
done
echo "pictures in $folder:"
ls "$folder"
