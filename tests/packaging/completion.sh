#!/usr/bin/env bash
# The bash completion of korvels-album: the commands, each command's options (the same as the
# program's usage text lists), the values of --style, the album names of the program folder, and
# the folders and photos that create takes.
#   completion.sh COMPLETION_FILE KORVELS_ALBUM
set -uo pipefail
completion=$1
program=$2
status=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A program folder of its own: a copy of the program beside two albums.
cp "$program" "$work/korvels-album"
"$work/korvels-album" create "$work/My Trip.korvel" || exit 1
"$work/korvels-album" create "$work/Mountains.korvel" || exit 1
"$work/korvels-album" create-site "$work/Our Site.korvelsite" Mountains || exit 1

# shellcheck source=/dev/null
source "$completion"

# What completing the last of the given words offers, sorted, on one line.
offers()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _korvels_album
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect()
{
    local wanted=$1 got
    shift
    got=$(offers "$@")
    if [[ $got != "$wanted" ]]; then
        echo "FAIL: completing '${*:2}' offered '$got', expected '$wanted'"
        status=1
    fi
}

exe="$work/korvels-album"
expect "create create-site generate generate-site list list-sites show" "$exe" ""
expect "--help --version" "$exe" "--"
expect "generate generate-site" "$exe" "ge"
expect "Our\\ Site" "$exe" generate-site ""
expect "Mountains My\\ Trip" "$exe" create-site "Our Site" ""
expect "" "$exe" generate-site "Our Site" ""
expect "contact-sheet frame gallery photo-stack slideshow" "$exe" create a --style ""
expect "photo-stack" "$exe" create a --style ph
expect "bottom middle top" "$exe" create a --watermark-align ""
expect "date" "$exe" create a --sort ""
expect "Mountains My\\ Trip" "$exe" show ""
expect "My\\ Trip" "$exe" generate --open My
expect "My\\ Trip" "$exe" generate --jobs 2 "My\\ T"
# A value of an option and the words after the album are not album names.
expect "" "$exe" create a --title ""
expect "" "$exe" generate "My Trip" ""
# After create's album: folders and the files a folder would add, in any letter case.
mkdir -p "$work/photos/summer"
touch "$work/photos/a.jpg" "$work/photos/b.HEIC" "$work/photos/c.heif" "$work/photos/d.png" \
    "$work/photos/e.jpeg.txt"
expect "$work/photos/a.jpg $work/photos/b.HEIC $work/photos/c.heif $work/photos/summer" \
    "$exe" create "My Trip" "$work/photos/"
expect "$work/photos/summer" "$exe" create-site s --from-tree "$work/photos/"
expect "$work/photos/b.HEIC" "$exe" create "My Trip" "$work/photos/a.jpg" "$work/photos/b"
expect "" "$exe" list ""

# Each command's options are those its usage text lists.
usage=$("$exe" --help)
listed()
{
    grep -o -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ' | sed 's/ $//'
}
create_usage=$(sed -n '/^create options/,/^generate options/p' <<<"$usage" | sed '$d' | listed)
generate_usage=$(sed -n '/^generate options/,/^$/p' <<<"$usage" | listed)
create_site_usage=$(sed -n '/^create-site options/,/^generate-site/p' <<<"$usage" | grep -o -- '^  --[a-z-]*' | listed)
[[ -n $create_usage && -n $generate_usage ]] || { echo "FAIL: no options found in the usage text"; status=1; }
expect "$create_usage" "$exe" create a --
expect "$generate_usage" "$exe" generate a --
expect "$generate_usage" "$exe" generate-site a --
# create-site: its own options, and create's for the albums of a tree.
for option in $create_site_usage; do
    [[ " $(offers "$exe" create-site a --) " == *" $option "* ]] || { echo "FAIL: create-site does not complete $option"; status=1; }
done
expect "$(tr ' ' '\n' <<<"--from-tree $create_usage" | sort -u | tr '\n' ' ' | sed 's/ $//')" "$exe" create-site a --

exit $status
