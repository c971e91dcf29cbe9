#!/bin/bash
# Where one frame's instructions go on an AArch64 build, by function, under qemu-user: the
# executed instructions of a run of N frames less those of a run of none, each counted at
# its address and summed over the function of the frame driver that holds it; everything
# outside the driver (the C library) is one row.
# Usage: bench/profile_aarch64.sh [build-dir] [frames] [mode]
#        (default: build/aarch64 10 populated; needs qemu-user and binutils-aarch64-linux-gnu)
set -euo pipefail

BUILD="${1:-build/aarch64}"
FRAMES="${2:-10}"
MODE="${3:-populated}"
DRIVER="$BUILD/bench/orvalis_frames"
SYSROOT=/usr/aarch64-linux-gnu
TARGET_LIBS=/usr/lib/aarch64-linux-gnu
QEMU=(qemu-aarch64 -L "$SYSROOT" -E "LD_LIBRARY_PATH=$SYSROOT/lib:$TARGET_LIBS/android:$TARGET_LIBS")
# qemu-user maps a position-independent program at this address.
LOAD_PREFIX=0000005500

[ -x "$DRIVER" ] || { echo "no frame driver at $DRIVER: build its preset first" >&2; exit 1; }
command -v qemu-aarch64 >/dev/null || { echo "qemu-aarch64 is not installed" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# "<address> <count>" for every instruction executed in a run of this many frames, the
# driver's own addresses made relative to its load address, 16 hex digits each.
addresses() {
    "${QEMU[@]}" -singlestep -d exec,nochain "$DRIVER" "$1" "$MODE" 2>&1 >/dev/null |
        awk -F'[][/]' -v prefix="$LOAD_PREFIX" '/^Trace/ {
            pc = $3
            if (substr(pc, 1, length(prefix)) == prefix) pc = "0000000000" substr(pc, 11)
            else pc = "outside"
            count[pc]++ }
        END { for (pc in count) print pc, count[pc] }'
}

addresses 0 | sed 's/$/ none/' >"$WORK/counts"
addresses "$FRAMES" | sed 's/$/ some/' >>"$WORK/counts"
aarch64-linux-gnu-nm -C --defined-only "$DRIVER" | awk '$2 ~ /^[tTwW]$/ {
    address = $1; $1 = ""; $2 = ""; sub(/^  /, ""); print address, "symbol", $0 }' >"$WORK/symbols"

# Sorted by address, each count falls to the function that begins last before it.
LC_ALL=C sort -k1,1 -k2,2r "$WORK/symbols" "$WORK/counts" | awk -v frames="$FRAMES" '
    $1 == "outside" { name = "(outside the driver: the C library)" }
    $2 == "symbol" { function_name = substr($0, index($0, "symbol ") + 7); next }
    $1 != "outside" { name = function_name }
    $3 == "some" { total[name] += $2 }
    $3 == "none" { total[name] -= $2 }
    END { for (name in total) if (total[name] != 0) printf "%10.0f  %s\n", total[name] / frames, name }' |
    LC_ALL=C sort -rn
