#!/usr/bin/env bash
# Checks that need no test program: every C++ file of the tree is formatted as .clang-format
# says, and the desktop launcher that `cmake --install` writes is valid.
#   scripts/lint.sh [BUILD_DIR]   (default: build-test-release, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test-release}
status=0

echo "lint: clang-format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror || status=1

# Installed into a private home under a folder name with a space, a quote and a dollar sign,
# which the launcher's Exec line must escape.
echo "lint: desktop entry"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/Program \"Files\" \$1"
HOME="$work/home" XDG_DATA_HOME= cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$work/home/.local/share/applications/korvels-html.desktop" || status=1

exit $status
