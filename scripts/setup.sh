#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the program needs.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    libjpeg62-turbo-dev libjpeg-turbo-progs liblcms2-dev libfontconfig-dev libfreetype-dev
    libheif-dev libheif1 libde265-0 libheif-examples
    libwebp-dev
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

# The HEIF and HEVC decoders read files from anywhere: keep them at the release's security update
# even when an older build is already installed.
outdated=()
for p in libheif1 libde265-0; do
    installed=$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || true)
    candidate=$(apt-cache policy "$p" | awk '/Candidate:/ {print $2}')
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ] && [ "$installed" != "$candidate" ] && outdated+=("$p")
done
if ((${#outdated[@]})); then
    echo "setup: updating ${outdated[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --only-upgrade "${outdated[@]}"
fi
