#!/bin/sh
# The preview on the desktop: installs what is missing of the preview's packages, builds
# the simulator and the plug-in with the preview preset (its own build folder, no tests or
# benchmarks), and runs orvalis-sim in the caller's folder with its defaults (or with the
# options given here; --check checks the settings). Paths given mean what the shell means;
# what the run writes by default goes to out/ of the project: the picture
# out/orvalis-preview.png, and the plug-in's settings in out/zarn-config/Orvalis.ini: edit
# them and run this again. Its own progress goes to stderr, so stdout is the simulator's.
set -eu

ROOT="$(cd "$(dirname "$0")/.." && pwd)"

"$ROOT/scripts/deps.sh" preview >&2

LOG="$ROOT/build/sim.build.log"
mkdir -p "$ROOT/build" "$ROOT/out"
echo "sim: building the simulator and the plug-in (preview preset; log: $LOG)" >&2
if ! (cd "$ROOT" && cmake --preset preview && cmake --build --preset preview --target orvalis_sim) >"$LOG" 2>&1; then
    tail -30 "$LOG" >&2
    echo "sim: the build failed; see $LOG" >&2
    exit 1
fi

echo "sim: running build/preview/sim/orvalis-sim (outputs in $ROOT/out unless named)" >&2
ORVALIS_SIM_OUT="$ROOT/out"
export ORVALIS_SIM_OUT
exec "$ROOT/build/preview/sim/orvalis-sim" "$@"
