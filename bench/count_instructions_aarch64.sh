#!/bin/bash
# Instruction counts of one frame of the AArch64 builds, under qemu-user: each instruction
# is a translation block of its own and every block executed is logged (-singlestep with
# -d exec,nochain); the log is counted through a pipe. A run of N frames less a run of
# none gives one frame, free of start-up. The counts include the counting host services.
# Usage: bench/count_instructions_aarch64.sh [build-dir ...]
#        (default: build/aarch64 build/aarch64-clang, the g++ and the clang build)
set -euo pipefail

BUILDS=("$@")
[ ${#BUILDS[@]} -gt 0 ] || BUILDS=(build/aarch64 build/aarch64-clang)
SLOTS=620
SYSROOT=/usr/aarch64-linux-gnu
TARGET_LIBS=/usr/lib/aarch64-linux-gnu
# The emulator as the AArch64 toolchain files run the tests.
QEMU=(qemu-aarch64 -L "$SYSROOT" -E "LD_LIBRARY_PATH=$SYSROOT/lib:$TARGET_LIBS/android:$TARGET_LIBS")

command -v qemu-aarch64 >/dev/null || { echo "qemu-aarch64 is not installed" >&2; exit 1; }

# Instructions executed by the frame driver for this many frames of this mode.
executed() {
    local driver="$1" frames="$2" mode="$3"
    "${QEMU[@]}" -singlestep -d exec,nochain "$driver" "$frames" "$mode" 2>&1 >/dev/null |
        grep -c '^Trace'
}

# Prints one frame's instructions for a mode, from a run of `frames` frames and one of none.
per_frame() {
    local driver="$1" mode="$2" frames="$3" none some
    none=$(executed "$driver" 0 "$mode")
    some=$(executed "$driver" "$frames" "$mode")
    echo $(((some - none) / frames))
}

for build in "${BUILDS[@]}"; do
    driver="$build/bench/orvalis_frames"
    if [ ! -x "$driver" ]; then
        echo "no frame driver at $driver: build its preset first" >&2
        exit 1
    fi
    inactive=$(per_frame "$driver" inactive 100)
    populated=$(per_frame "$driver" populated 10)
    floor=$(per_frame "$driver" floor 10)
    printf "%s\n" "$build"
    printf "  %-10s %9d instructions per frame, %6.2f per slot\n" inactive "$inactive" \
        "$(echo "$inactive / $SLOTS" | bc -l)"
    printf "  %-10s %9d instructions per frame\n" populated "$populated"
    printf "  %-10s %9d instructions per frame, populated / floor %.3f\n" floor "$floor" \
        "$(echo "$populated / $floor" | bc -l)"
    # The plug-in's own work: what the frame costs beyond making the same calls from arrays.
    printf "  %-10s %9d instructions per frame\n" "own work" "$((populated - floor))"
done
