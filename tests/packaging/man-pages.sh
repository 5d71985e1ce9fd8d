#!/usr/bin/env bash
# The manual pages render without a warning, and korvels-album's page names every option of the
# program's usage text.
#   man-pages.sh KORVELS_ALBUM PAGE...
set -uo pipefail
program=$1
shift
status=0
command -v man >/dev/null || { echo "man is not installed (scripts/setup.sh installs man-db)"; exit 1; }

for page in "$@"; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
    if [[ -n $warnings ]]; then
        echo "FAIL: $page: $warnings"
        status=1
    fi
    if ! grep -q '^NAME' <<<"$text" || ! grep -q '^SYNOPSIS' <<<"$text"; then
        echo "FAIL: $page does not render"
        status=1
    fi
done

album_page=
for page in "$@"; do
    [[ $page == */korvels-album.1 ]] && album_page=$page
done
if [[ -z $album_page ]]; then
    echo "FAIL: no korvels-album.1 among $*"
    exit 1
fi
rendered=$(MANWIDTH=200 man -l "$album_page" 2>/dev/null)
for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    if ! grep -q -- "$option\\b" <<<"$rendered"; then
        echo "FAIL: korvels-album.1 does not describe $option"
        status=1
    fi
done
exit $status
