#!/bin/sh
# The preview on the desktop: installs what is missing, builds the simulator and the
# plug-in with the host preset, and runs orvalis-sim in out/ with its defaults (or with
# the options given here). It writes out/orvalis-preview.png, and the plug-in's settings
# live in out/zarn-config/Orvalis.ini: edit them and run this again.
set -eu

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

"$ROOT/scripts/deps.sh"

mkdir -p build
LOG="build/sim.build.log"
echo "sim: building the simulator and the plug-in (host preset; log: $LOG)"
if ! { cmake --preset host && cmake --build --preset host --target orvalis_sim; } >"$LOG" 2>&1; then
    tail -30 "$LOG"
    echo "sim: the build failed; see $LOG" >&2
    exit 1
fi

mkdir -p out
cd out
echo "sim: running build/host/sim/orvalis-sim in out/"
"$ROOT/build/host/sim/orvalis-sim" "$@"
