#!/bin/sh
# scripts/sim.sh as a command-line tool, in a copy of the project's layout whose build is
# the test build's simulator and whose deps.sh and cmake are shims: stdout holds only the
# simulator's output (so --check --json pipes into a JSON reader), relative paths mean
# what the caller's shell means, and the default outputs go to out/.
# Usage: sim_script_test.sh path/to/sim.sh path/to/orvalis-sim
set -u

SCRIPT="$1"
SIMULATOR="$2"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

ROOT="$WORK/project"
mkdir -p "$ROOT/scripts" "$ROOT/build/preview/sim" "$WORK/shims" "$WORK/elsewhere"
cp "$SCRIPT" "$ROOT/scripts/sim.sh"
# Both talk on stdout, as the real ones do; none of it may reach the script's stdout.
printf '#!/bin/sh\necho "deps: everything is installed"\n' >"$ROOT/scripts/deps.sh"
printf '#!/bin/sh\necho "cmake $*"\n' >"$WORK/shims/cmake"
chmod +x "$ROOT/scripts/deps.sh" "$WORK/shims/cmake"
ln -s "$SIMULATOR" "$ROOT/build/preview/sim/orvalis-sim"
PATH="$WORK/shims:$PATH"
export PATH
unset ZARN_CONFIG_DIR ORVALIS_SIM_OUT

# A first run from the project root: the picture and the settings land in out/.
cd "$ROOT" || exit 1
sh scripts/sim.sh --frames 1 >"$WORK/first.out" 2>"$WORK/first.err" || fail "a first run failed: $(cat "$WORK/first.err")"
[ -f "$ROOT/out/orvalis-preview.png" ] || fail "no out/orvalis-preview.png"
[ -f "$ROOT/out/zarn-config/Orvalis.ini" ] || fail "no out/zarn-config/Orvalis.ini"
grep -q "^sim: " "$WORK/first.err" || fail "the script's progress is not on stderr"
if grep -q "^sim: \|^deps: \|^cmake " "$WORK/first.out"; then
    fail "the script's own lines on stdout: $(cat "$WORK/first.out")"
fi
grep -q "^plug-in: " "$WORK/first.out" || fail "no summary on stdout"

# --check --json alone on stdout, from any folder.
cd "$WORK/elsewhere" || exit 1
if ! sh "$ROOT/scripts/sim.sh" --check --json 2>/dev/null | python3 -m json.tool >/dev/null; then
    fail "--check --json is not one JSON document on stdout"
fi

# Relative paths are the caller's: a world dumped here is played from here.
cd "$ROOT" || exit 1
sh scripts/sim.sh --dump-world myworld.json >/dev/null 2>&1 || fail "--dump-world failed"
[ -f "$ROOT/myworld.json" ] || fail "--dump-world myworld.json is not in the caller's folder"
sh scripts/sim.sh --world myworld.json --no-png --frames 1 >"$WORK/world.out" 2>"$WORK/world.err" ||
    fail "--world myworld.json from the project root failed: $(cat "$WORK/world.err")"
grep -q "from $ROOT/myworld.json" "$WORK/world.out" || fail "the world was not read from the caller's folder"
cd "$WORK/elsewhere" || exit 1
sh "$ROOT/scripts/sim.sh" --png before.png --frames 1 >/dev/null 2>&1 || fail "--png before.png failed"
[ -f "$WORK/elsewhere/before.png" ] || fail "--png before.png is not in the caller's folder"

# The summary's hint checks the folder the run used.
sh "$ROOT/scripts/sim.sh" --no-png --frames 1 --config-dir mine >"$WORK/mine.out" 2>/dev/null
printf '[Colours]\nShotgun = 0 0 255\n' >>"$WORK/elsewhere/mine/Orvalis.ini"
sh "$ROOT/scripts/sim.sh" --no-png --frames 1 --config-dir mine >"$WORK/mine.out" 2>/dev/null
grep -q -- "./scripts/sim.sh --check --config-dir mine says which" "$WORK/mine.out" ||
    fail "the hint does not name --config-dir mine: $(grep settings: "$WORK/mine.out")"

if [ "$failures" -eq 0 ]; then
    echo "sim.sh: all checks passed"
fi
[ "$failures" -eq 0 ]
