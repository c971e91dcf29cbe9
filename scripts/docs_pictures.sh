#!/bin/bash
# Renders the pictures in docs/ afresh with the current build: the host preset's simulator
# and plug-in, the settings and options of tests/sim/docs_pictures_test.cpp (the test that
# compares them pixel for pixel), and writes each over its old copy.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
JOBS="${JOBS:-$(nproc)}"

"$ROOT/scripts/deps.sh" test
mkdir -p build
LOG="build/docs_pictures.log"
echo "docs pictures: building the host preset's simulator and plug-in (log: $LOG)"
if ! { [ -f build/host/CMakeCache.txt ] || cmake --preset host; } >"$LOG" 2>&1 ||
    ! cmake --build --preset host -j "$JOBS" --target orvalis_docs_pictures_tests >>"$LOG" 2>&1; then
    tail -30 "$LOG"
    echo "docs pictures: the build failed; see $LOG" >&2
    exit 1
fi
ORVALIS_WRITE_DOCS_PICTURES=1 build/host/tests/sim/orvalis_docs_pictures_tests --gtest_brief=1 |
    grep -E '^(written:|\[  FAILED)' || true
# Now they must equal a fresh render.
build/host/tests/sim/orvalis_docs_pictures_tests --gtest_brief=1
