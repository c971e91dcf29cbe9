#!/bin/bash
# scripts/release.sh RELEASE_SCRIPT: refuses a preset it does not release, and names a missing
# or wrong NDK for the android preset, each with exit status 2 and one line that says what to
# do, before it builds anything.
set -u
RELEASE="$1"
failures=0

expect_refusal() {
    local name="$1" expected="$2"
    shift 2
    local output status
    output=$("$@" 2>&1)
    status=$?
    if [ "$status" -ne 2 ] || [[ "$output" != *"$expected"* ]]; then
        echo "$name: status $status, output: $output (expected status 2 and: $expected)"
        failures=$((failures + 1))
    fi
}

expect_refusal "host preset" "the preset host is not released: give android" "$RELEASE" host
expect_refusal "asan preset" "the preset asan is not released" "$RELEASE" asan
expect_refusal "android without an NDK" "ANDROID_NDK is not set: set it to the folder" \
    env -u ANDROID_NDK "$RELEASE" android
expect_refusal "android with a wrong NDK" "holds no build/cmake/android.toolchain.cmake" \
    env ANDROID_NDK=/nonexistent-ndk "$RELEASE" android
[ "$failures" -eq 0 ]
