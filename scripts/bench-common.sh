# Sourced by the bench-*.sh scripts after they set `root` and `build`:
#   bench_prepare WORK_FOLDER TARGET...
# makes the work folder, runs the programs on the offscreen platform with a private runtime
# folder, configures an optimised build in `build` when there is none, and builds the targets.
bench_prepare() {
    local work=$1
    shift
    mkdir -p "$work"
    export QT_QPA_PLATFORM=offscreen
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-"$work/runtime"}
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" --target "$@" >/dev/null
}
