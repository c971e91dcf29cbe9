#!/bin/sh
# The preview on the desktop: installs what is missing of the preview's packages, builds
# the simulator and the plug-in with the preview preset (its own build folder, no tests or
# benchmarks), and runs orvalis-sim in out/ with its defaults (or with the options given
# here; --check checks the settings). It writes out/orvalis-preview.png, and the plug-in's settings
# live in out/zarn-config/Orvalis.ini: edit them and run this again.
set -eu

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

"$ROOT/scripts/deps.sh" preview

mkdir -p build
LOG="build/sim.build.log"
echo "sim: building the simulator and the plug-in (preview preset; log: $LOG)"
if ! { cmake --preset preview && cmake --build --preset preview --target orvalis_sim; } >"$LOG" 2>&1; then
    tail -30 "$LOG"
    echo "sim: the build failed; see $LOG" >&2
    exit 1
fi

mkdir -p out
cd out
echo "sim: running build/preview/sim/orvalis-sim in out/"
"$ROOT/build/preview/sim/orvalis-sim" "$@"
