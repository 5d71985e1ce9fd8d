#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the program needs.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    libjpeg62-turbo-dev libjpeg-turbo-progs liblcms2-dev libfontconfig-dev libfreetype-dev
    fonts-liberation2 fonts-dejavu-core
    xvfb xauth x11-utils
    xdg-utils shared-mime-info
    man-db
    chromium chromium-driver
    fp-utils
    imagemagick time
    python3
    clang libclang-rt-14-dev llvm clang-format
    desktop-file-utils
)
# Node and npm run the browser checks of the Gallery pages (their npm packages come from `npm ci`);
# a machine that has Node with its own npm already keeps it.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
