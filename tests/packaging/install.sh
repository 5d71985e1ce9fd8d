#!/usr/bin/env bash
# `cmake --install` makes a program folder that holds the help twice: the compiled help file and
# the same pages as HTML in help/, every page of the help project there and every link between
# them leading to a page that is there; and korvels-album --help names that folder's first page.
#   install.sh BUILD_DIR HELP_SOURCE_DIR
set -uo pipefail
build=$1
sources=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/korvels html"
HOME="$work/home" cmake --install "$build" --prefix "$prefix" --component Program >/dev/null || exit 1

for program in korvels-html korvels-album; do
    [[ -x $prefix/$program ]] || fail "$program is not in the program folder"
done
if [[ -f $build/bin/KorvelsHtml.chm ]]; then
    cmp -s "$build/bin/KorvelsHtml.chm" "$prefix/KorvelsHtml.chm" || fail "KorvelsHtml.chm is not installed"
fi

# Every page and style sheet the compiled help holds, as its own file.
pages=$(sed -n '/^\[FILES\]/,/^\[/{/^\[/d;/^$/d;p}' "$sources/KorvelsHtml.hhp" | tr -d '\r')
[[ -n $pages ]] || fail "no pages in $sources/KorvelsHtml.hhp"
for page in $pages; do
    cmp -s "$sources/$page" "$prefix/help/$page" || fail "help/$page is not installed as it is in the sources"
done
[[ -f $prefix/help/index.htm ]] || fail "no help/index.htm"

# Links between the pages and to the style sheet lead to files in the folder (anchors aside).
for page in "$prefix"/help/*.htm; do
    while IFS= read -r target; do
        [[ -z $target || -f $prefix/help/$target ]] ||
            fail "$(basename "$page") links to $target, which is not there"
    done < <(grep -o '\(href\|src\)="[^"#:]*' "$page" | sed 's/^[a-z]*="//')
done

help_line=$("$prefix/korvels-album" --help | tail -n 1)
[[ $help_line == "  $prefix/help/index.htm" ]] || fail "korvels-album --help ends with '$help_line'"
exit $status
