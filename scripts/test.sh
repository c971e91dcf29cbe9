#!/bin/bash
# The whole test command: installs what is missing, then builds and runs every test
# stage. Prints each stage's result; the last line sums them up as "N passed, M failed".
set -uo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
JOBS="${JOBS:-$(nproc)}"

"$ROOT/scripts/deps.sh" || exit 1

total_passed=0
total_failed=0
stage_lines=()

# Runs ctest for a preset and adds its counts to the totals.
run_ctest_stage() {
    local name="$1" preset="$2"
    echo "=== stage $name: configure and build"
    if ! cmake --preset "$preset" >"build/$preset.configure.log" 2>&1 ||
        ! cmake --build --preset "$preset" -j "$JOBS" >"build/$preset.build.log" 2>&1; then
        tail -40 "build/$preset.configure.log" "build/$preset.build.log" 2>/dev/null
        stage_lines+=("$name: build failed")
        total_failed=$((total_failed + 1))
        return
    fi
    echo "=== stage $name: test"
    local log="build/$preset.test.log"
    ctest --preset "$preset" -j "$JOBS" 2>&1 | tee "$log" | grep -E "tests passed|Failed|\*\*\*" || true
    local passed failed
    passed=$(grep -cE "^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed" "$log")
    failed=$(grep -cE "^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*|Failed|Not Run)" "$log")
    if ! grep -q "tests passed" "$log"; then
        [ "$failed" -gt 0 ] || failed=1
    fi
    stage_lines+=("$name: $passed passed, $failed failed")
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
}

mkdir -p build
run_ctest_stage "host" host

echo
echo "=== summary"
for line in "${stage_lines[@]}"; do
    echo "  $line"
done
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
