#!/bin/bash
# The whole test command: installs what is missing, then runs every test stage in order:
# the format check, the host suite, the sanitizer suite, bounded fuzz runs (clang, libFuzzer),
# the AArch64 suite under qemu, then the release of the AArch64 build, and the host and
# AArch64 suites built with clang. The clang stages show the device compiler's code of what
# ships (the library, the report, the stand-ins and their tests): the simulator, a desktop
# tool, and its tests are built with g++ only (ORVALIS_SIMULATOR is OFF in their presets).
# The test programs' own files are compiled in batches, with precompiled headers, at -O0
# (-O1 in the cross builds) (cmake/OrvalisTestPrograms.cmake): what they check keeps its flags.
# Prints each stage's commands and result; the last line sums up all stages as
# "N passed, M failed" (tests across stages, the format check counting as one).
set -uo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
JOBS="${JOBS:-$(nproc)}"
FORMAT_DIRS="src standins sim tests bench fuzz include report examples setting_texts elf_reader"

"$ROOT/scripts/deps.sh" test || exit 1

total_passed=0
total_failed=0
stage_lines=()

# The stage now running started at this many seconds of the script.
stage_start=0

start_stage() {
    stage_start=$SECONDS
    echo "=== stage $1"
}

# Adds a stage's result line, with the time it took, and its counts to the totals.
record_stage() {
    local name="$1" passed="$2" failed="$3" note="${4:-}"
    local took=$((SECONDS - stage_start))
    local line="$name: $passed passed, $failed failed${note} in $((took / 60)) min $((took % 60)) s"
    stage_lines+=("$line")
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    echo "--- $line"
}

run_format_stage() {
    local dirs=() dir
    for dir in $FORMAT_DIRS; do
        [ -d "$dir" ] && dirs+=("$dir")
    done
    local clang_format
    clang_format="clang-format-$("$ROOT/scripts/clang_version.sh")" || clang_format=clang-format
    start_stage "format: $clang_format --dry-run --Werror over ${dirs[*]}"
    local files=()
    mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
    local log="build/format.log"
    if "$clang_format" --dry-run --Werror "${files[@]}" >"$log" 2>&1; then
        record_stage "format" 1 0 " (${#files[@]} files)"
    else
        local unformatted
        unformatted=$(grep -oE '^[^:]+\.(cpp|h):' "$log" | sort -u)
        echo "not formatted (run clang-format -i on them):"
        echo "$unformatted" | sed 's/:$//; s/^/  /'
        record_stage "format" 0 1 " (${#files[@]} files)"
    fi
}

# Every folder of the tree includes only along the arrows of the layer table in
# docs/ARCHITECTURE.md (scripts/check_layers.sh); counts as one.
run_layers_stage() {
    start_stage "layers: scripts/check_layers.sh"
    if "$ROOT/scripts/check_layers.sh" >build/layers.log 2>&1; then
        record_stage "layers" 1 0
    else
        cat build/layers.log
        record_stage "layers" 0 1
    fi
}

# Configures, builds and runs ctest for a preset; adds its counts to the totals.
run_ctest_stage() {
    local name="$1" preset="$2"
    local configure_log="build/$preset.configure.log" build_log="build/$preset.build.log"
    local test_log="build/$preset.test.log"
    start_stage "$name: cmake --preset $preset && cmake --build --preset $preset -j $JOBS"
    if ! cmake --preset "$preset" >"$configure_log" 2>&1 ||
        ! cmake --build --preset "$preset" -j "$JOBS" >"$build_log" 2>&1; then
        tail -40 "$configure_log" "$build_log" 2>/dev/null
        record_stage "$name" 0 1 " (configure or build failed: $configure_log, $build_log)"
        return
    fi
    echo "=== stage $name: ctest --preset $preset -j $JOBS"
    ctest --preset "$preset" -j "$JOBS" >"$test_log" 2>&1
    local summary total failed skipped
    summary=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$test_log" | tail -1)
    if [ -z "$summary" ]; then
        tail -40 "$test_log"
        record_stage "$name" 0 1 " (ctest ran no test: $test_log)"
        return
    fi
    echo "$summary"
    total=$(echo "$summary" | sed -E 's/.* out of ([0-9]+).*/\1/')
    failed=$(echo "$summary" | sed -E 's/.*, ([0-9]+) tests? failed.*/\1/')
    skipped=$(sed -n '/The following tests did not run:/,/^$/p' "$test_log" | grep -c "(Skipped)")
    if [ "$failed" -gt 0 ]; then
        sed -n '/The following tests FAILED:/,/^$/p' "$test_log"
        echo "full output: $test_log"
    fi
    local note=""
    [ "$skipped" -eq 0 ] || note=" ($skipped skipped)"
    record_stage "$name" $((total - failed - skipped)) "$failed" "$note"
}

# The release of a device build, made, unpacked and checked by scripts/release.sh; its last
# line gives the counts.
run_release_stage() {
    local preset="$1" log="build/release.log"
    start_stage "release: scripts/release.sh $preset"
    JOBS="$JOBS" "$ROOT/scripts/release.sh" "$preset" >"$log" 2>&1
    local summary
    summary=$(tail -1 "$log")
    if [[ ! "$summary" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
        tail -30 "$log"
        record_stage "release" 0 1 " (no summary: $log)"
        return
    fi
    [ "${BASH_REMATCH[2]}" -eq 0 ] || grep "^release:" "$log"
    record_stage "release" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}

mkdir -p build
run_format_stage
run_layers_stage
run_ctest_stage "host" host
run_ctest_stage "asan" asan
run_ctest_stage "fuzz" fuzz
run_ctest_stage "aarch64" aarch64
run_release_stage aarch64
run_ctest_stage "host-clang" host-clang
run_ctest_stage "aarch64-clang" aarch64-clang

echo
echo "=== summary"
for line in "${stage_lines[@]}"; do
    echo "  $line"
done
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
