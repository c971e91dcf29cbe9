#!/bin/bash
# Instruction counts of one frame under callgrind, by difference of two runs of the frame
# driver (so that start-up and the recording of the floor drop out), collected only
# inside the hook (or inside the replay, for the floor). "own" leaves out the counting
# host services: what remains is the pass's own work (the C library's rand and sin
# included) or, for the floor, the replay loop's.
# Usage: bench/count_instructions.sh [build-dir]   (default build/host; needs valgrind)
set -euo pipefail

BUILD="${1:-build/host}"
DRIVER="$BUILD/bench/orvalis_frames"
SLOTS=620
SHORT=100
LONG=300

if [ ! -x "$DRIVER" ]; then
    echo "no frame driver at $DRIVER: build the host preset first" >&2
    exit 1
fi
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

# Prints "<all> <host>": instructions collected, and those inside the counting host (its
# services and the captures that pack their calls), told by function name: the benchmarks
# may be built without debug information, and then callgrind knows no file for them.
collect() {
    local mode="$1" frames="$2" function="$3" out
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$function" \
        "$DRIVER" "$frames" "$mode" >/dev/null 2>&1
    callgrind_annotate --auto=no --threshold=100 "$out" 2>/dev/null | awk '
        /PROGRAM TOTALS/ { gsub(",", "", $1); all = $1 }
        /:(counting_host::|void Capture[A-Za-z]+<)/ {
            gsub(",", "", $1); host += $1 }
        END { printf "%d %d\n", all, host }'
    rm -f "$out"
}

# Sets ALL to one frame's instructions of a mode, as report last printed it.
ALL=0
report() {
    local mode="$1" function="$2" short long all own
    read -r -a short <<<"$(collect "$mode" "$SHORT" "$function")"
    read -r -a long <<<"$(collect "$mode" "$LONG" "$function")"
    all=$(((long[0] - short[0]) / (LONG - SHORT)))
    own=$(((long[0] - long[1] - short[0] + short[1]) / (LONG - SHORT)))
    printf "%-10s %9d instructions per frame, %9d own, %7.2f per slot, %7.2f own per slot\n" \
        "$mode" "$all" "$own" "$(echo "$all / $SLOTS" | bc -l)" "$(echo "$own / $SLOTS" | bc -l)"
    ALL=$all
}

report inactive 'HookOf_ProcessGame()'
report populated 'HookOf_ProcessGame()'
populated=$ALL
report floor 'ReplayFrames(CallRecording const&, long)'
# The plug-in's own work: what the frame costs beyond making the same calls from arrays.
printf "%-10s %9d instructions per frame, populated / floor %.3f\n" "own work" \
    "$((populated - ALL))" "$(echo "$populated / $ALL" | bc -l)"
