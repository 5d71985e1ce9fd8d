#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: an optimised build with warnings
# as errors, and a build under AddressSanitizer and UndefinedBehaviorSanitizer; checks the
# formatting and the desktop launcher; then fuzzes every parser for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
# Paths relative to the checkout, so that a fresh clone in another folder reuses what an earlier
# build compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
for config in release asan; do
    dir="build-test-$config"
    flags=(-DKORVELS_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    [ "$config" = asan ] && flags=(-DKORVELS_WERROR=ON -DKORVELS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    echo "=== $config build"
    cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
    cmake --build "$dir" -j "$jobs"
    echo "=== $config tests"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
done

echo "=== lint"
scripts/lint.sh build-test-release || status=1

# A short run of every fuzz target from its seeds; scripts/fuzz.sh with more seconds goes deeper.
echo "=== fuzz"
scripts/fuzz.sh 20 || status=1
exit $status
