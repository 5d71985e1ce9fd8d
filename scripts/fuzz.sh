#!/usr/bin/env bash
# Builds the libFuzzer executables with clang (build-fuzz) and runs each for SECONDS (default 60),
# one after the other, from its seeds and kept inputs under fuzz/. Exits non-zero when any run
# found a crash, a leak, a hang, a sanitizer report or a broken rule; the input that did it is
# left in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 600 album_file
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DKORVELS_FUZZ=ON -DKORVELS_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target fuzz_targets -j "$(nproc)"

targets=("$@")
if ((${#targets[@]} == 0)); then
    for exe in "$dir"/fuzz-bin/fuzz_*; do targets+=("${exe##*/fuzz_}"); done
fi

# The harnesses hand their inputs to the program in files: keep those in memory when possible.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
summary=()
for target in "${targets[@]}"; do
    exe="$dir/fuzz-bin/fuzz_$target"
    work="$dir/corpus/$target"     # what this machine's runs found; grows from run to run
    findings="$dir/findings/$target"
    log="$dir/logs/$target.log"
    mkdir -p "$work" "$findings" "$(dirname "$log")"
    # The seeds only: the regression inputs are replayed by the test suite, and some of them
    # are slow by nature (they run into a decoder limit), which would only slow the search.
    # An input that takes over 5 s of processor time fails in the harness itself; the clock
    # timeout only catches what never returns.
    options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 -print_final_stats=1
             -artifact_prefix="$findings/")
    [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
    echo "=== fuzz $target for ${seconds}s"
    if "$exe" "${options[@]}" "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
        result=ok
    else
        result="FINDING (see $log and $findings/)"
        status=1
        tail -n 40 "$log"
    fi
    # The last status line gives the coverage reached; the final stats the speed.
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    speed=$(grep -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}' || true)
    summary+=("$target: $result; ${speed:-?} exec/s; ${last:-no status line}")
done

echo "=== fuzz summary"
printf '%s\n' "${summary[@]}"
exit $status
