#!/bin/bash
# Makes and checks the release of a device build: scripts/release.sh PRESET
# (android where the NDK is, in $ANDROID_NDK; aarch64 here, a glibc build for the tests).
#   - the player's archive, build/PRESET/release/Orvalis-<version>-<platform>.zip (cpack),
#     with its .sha256 file: the stripped library and the optional report plug-in,
#     README-players.txt, Orvalis.ini.default
#     (written by a first start of the host build's plug-in through the stand-ins), the
#     notices and the changelog;
#   - the modder's package, Orvalis-<version>-<platform>-dev.zip (cmake --install, with the
#     unstripped copy of component debug and the modding guide), and its .sha256 file;
#   - the modder's sample kit from the host build, Orvalis-<version>-x86_64-linux-kit.zip:
#     the x86_64 package, the simulator with the stand-ins, the examples, a world file, the
#     guide and run-examples.sh, with its .sha256 file;
#   - the checks: the archive unpacked, its libraries run through the test command's boundary
#     test programs, every file through the archive test; the package unpacked, its
#     unstripped copy's frame path read for fused multiply-adds, and the example second
#     plug-in built against it with the preset's toolchain.
# Build folders that exist are reused. Prints each step; the last line sums up the checks as
# "N passed, M failed" (a step that cannot be made counts as one failed).
set -uo pipefail

PRESET="${1:-}"
if [ -z "$PRESET" ] || [ $# -ne 1 ]; then
    echo "usage: scripts/release.sh PRESET   (android, or aarch64 for the glibc build)" >&2
    exit 2
fi
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

# Only the device builds are released: the others are test builds, whose libraries would
# fail the release's checks (a sanitizer's runtime, debug information, another machine).
refuse_unreleased_preset() {
    case "$1" in
        android | aarch64) ;;
        *)
            echo "release.sh: the preset $1 is not released: give android (the device's" \
                "build, with ANDROID_NDK set) or aarch64 (the glibc build the tests check)" >&2
            exit 2
            ;;
    esac
}

# The android preset takes the NDK's toolchain file from $ANDROID_NDK: say so when it is
# missing, rather than leave CMake to find no compiler.
require_android_ndk() {
    [ "$1" = android ] || return 0
    if [ -z "${ANDROID_NDK:-}" ]; then
        echo "release.sh: ANDROID_NDK is not set: set it to the folder of the unpacked Android" \
            "NDK (the one holding build/cmake/android.toolchain.cmake)" >&2
        exit 2
    fi
    if [ ! -f "$ANDROID_NDK/build/cmake/android.toolchain.cmake" ]; then
        echo "release.sh: ANDROID_NDK=$ANDROID_NDK holds no build/cmake/android.toolchain.cmake:" \
            "set it to the folder of the unpacked Android NDK" >&2
        exit 2
    fi
}

refuse_unreleased_preset "$PRESET"
require_android_ndk "$PRESET"
JOBS="${JOBS:-$(nproc)}"
BUILD="build/$PRESET"
HOST="build/host"
OUT="$BUILD/release"
LOG="build/release-$PRESET.log"
mkdir -p build
: >"$LOG"

passed=0
failed=0

finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

# A step that makes something: its output goes to the log; the release stops when it fails.
make_step() {
    local name="$1"
    shift
    echo "=== release $PRESET: $name"
    echo "=== $name: $*" >>"$LOG"
    if ! "$@" >>"$LOG" 2>&1; then
        tail -30 "$LOG"
        echo "release: '$name' failed (log: $LOG)"
        failed=$((failed + 1))
        finish
    fi
}

# A check that is one test.
check_step() {
    local name="$1"
    shift
    echo "=== release $PRESET: $name"
    echo "=== $name: $*" >>"$LOG"
    if "$@" >>"$LOG" 2>&1; then
        passed=$((passed + 1))
    else
        echo "release: check '$name' failed (log: $LOG)"
        failed=$((failed + 1))
    fi
}

# A GoogleTest program: its tests count one by one.
gtest_step() {
    local name="$1"
    shift
    local output="build/release-$PRESET.$name.log"
    echo "=== release $PRESET: $name"
    "$@" >"$output" 2>&1
    local ran failures
    ran=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' "$output" | tail -1)
    failures=$(sed -nE 's/^ *([0-9]+) FAILED TESTS?$/\1/p' "$output" | tail -1)
    if [ -z "$ran" ]; then
        tail -30 "$output"
        echo "release: $name ran no test (log: $output)"
        failed=$((failed + 1))
        return
    fi
    failures="${failures:-0}"
    if [ "$failures" -gt 0 ]; then
        grep -E '^\[  FAILED  \]' "$output" | sort -u
        echo "release: $name: $failures failed (log: $output)"
    fi
    passed=$((passed + ran - failures))
    failed=$((failed + failures))
}

# Configures a preset only when its build folder is new: a build reconfigures itself.
configure_once() {
    [ -f "build/$1/CMakeCache.txt" ] || cmake --preset "$1"
}

# The settings file a first start writes: the host build's plug-in through the stand-ins in
# an empty configuration folder (the device build's code does not run here).
first_start_ini() {
    local folder
    folder=$(mktemp -d) || return 1
    "$HOST/sim/orvalis-sim" --config-dir "$folder" --frames 1 --no-png &&
        [ -s "$folder/Orvalis.ini" ] &&
        mkdir -p "$BUILD/player" &&
        cp "$folder/Orvalis.ini" "$BUILD/player/Orvalis.ini.default"
    local status=$?
    rm -rf "$folder"
    return $status
}

# modder_package NAME: cmake --install with the unstripped copy, zipped in a folder NAME.
modder_package() {
    local stage="$OUT/stage/$1"
    cmake --install "$BUILD" --prefix "$stage" &&
        cmake --install "$BUILD" --prefix "$stage" --component debug &&
        (cd "$OUT/stage" && cmake -E tar cf "../$1.zip" --format=zip "$1") &&
        (cd "$OUT" && sha256sum "$1.zip" >"$1.zip.sha256")
}

# The preset build's cached value of a variable; empty when it has none.
cache_value() {
    sed -nE "s/^$1:[A-Z]+=(.*)$/\1/p" "$BUILD/CMakeCache.txt"
}

# As docs/modding.md tells a modder: the second plug-in against the unpacked package, with
# the preset's own toolchain.
modder_plugin() {
    local arguments=() variable value
    for variable in ANDROID_ABI ANDROID_PLATFORM ANDROID_STL; do
        value=$(cache_value "$variable")
        [ -z "$value" ] || arguments+=("-D$variable=$value")
    done
    cmake -DPACKAGE_DIR="$ROOT/$OUT/unpacked-dev/$1/lib/cmake/Orvalis" \
        -DPROJECT_DIR="$ROOT/examples" \
        -DWORK_DIR="$ROOT/$OUT/second-mod" -DGENERATOR=Ninja \
        -DTOOLCHAIN="$(cache_value CMAKE_TOOLCHAIN_FILE)" \
        "-DTOOLCHAIN_ARGUMENTS=$(IFS=';' && echo "${arguments[*]}")" \
        -P tests/package/build_modder_plugin.cmake
}

# kit_package: the modder's sample kit from the host build, Orvalis-<version>-x86_64-linux-kit.zip:
# the package as cmake --install makes it (headers, library, recipe, guide), the simulator
# with the stand-in game and loader in the folders it finds them in, the examples with a
# world file, the guide at the top and the script that runs the examples beside Orvalis.
kit_package() {
    local name="$1" stage="$OUT/kit-stage/$1"
    rm -rf "$OUT/kit-stage" &&
        cmake --install "$HOST" --prefix "$stage" &&
        mkdir -p "$stage/sim" "$stage/standins/karvo" "$stage/standins/loader" &&
        cp "$HOST/sim/orvalis-sim" "$stage/sim/" &&
        cp "$HOST/standins/karvo/libKARVO.so" "$stage/standins/karvo/" &&
        cp "$HOST/standins/loader/libZarn.so" "$stage/standins/loader/" &&
        mkdir -p "$stage/examples" &&
        cp examples/CMakeLists.txt examples/*.cpp examples/world.json "$stage/examples/" &&
        cp examples/run-examples.sh docs/modding.md "$stage/" &&
        (cd "$OUT/kit-stage" && cmake -E tar cf "../$name.zip" --format=zip "$name") &&
        (cd "$OUT" && sha256sum "$name.zip" >"$name.zip.sha256")
}

# The kit's name: the host build's archive name, for the desktop it runs on.
kit_name() {
    sed -nE 's/^set\(CPACK_PACKAGE_FILE_NAME "(.*)-x86_64-linux-gnu"\)$/\1-x86_64-linux-kit/p' \
        "$HOST/CPackConfig.cmake"
}

# unpack ARCHIVE FOLDER: ARCHIVE.zip of the release folder into FOLDER beside it.
unpack() {
    rm -rf "${OUT:?}/$2" && mkdir -p "$OUT/$2" && (cd "$OUT/$2" && cmake -E tar xf "../$1.zip")
}

make_step "build $PRESET" eval "configure_once $PRESET && cmake --build --preset $PRESET -j $JOBS"
make_step "host build: the plug-in through the stand-ins, and the checks" eval \
    "configure_once host && cmake --build --preset host -j $JOBS --target orvalis_sim orvalis orvalis_exports_list karvo stand_in_loader orvalis_boundary_tests orvalis_report_boundary_tests orvalis_frame_path_tests orvalis_archive_tests"
make_step "Orvalis.ini.default from a first start" first_start_ini
rm -rf "$OUT"
make_step "player's archive (cpack)" cpack --config "$BUILD/CPackConfig.cmake"
NAME=$(sed -nE 's/^set\(CPACK_PACKAGE_FILE_NAME "(.*)"\)$/\1/p' "$BUILD/CPackConfig.cmake")
make_step "modder's package (cmake --install)" modder_package "$NAME-dev"
make_step "unpack $NAME.zip" unpack "$NAME" unpacked
make_step "unpack $NAME-dev.zip" unpack "$NAME-dev" unpacked-dev

check_step "sha256sum -c" eval "(cd $OUT && sha256sum -c $NAME.zip.sha256 $NAME-dev.zip.sha256)"
gtest_step "boundary" env ORVALIS_CHECKED_PLUGIN="$OUT/unpacked/$NAME/libOrvalis64.so" \
    "$HOST/tests/boundary/orvalis_boundary_tests"
gtest_step "report boundary" env REPORT_CHECKED_PLUGIN="$OUT/unpacked/$NAME/libOrvalisReport64.so" \
    "$HOST/tests/boundary/orvalis_report_boundary_tests"
gtest_step "frame path" env \
    ORVALIS_CHECKED_UNSTRIPPED_PLUGIN="$OUT/unpacked-dev/$NAME-dev/lib/libOrvalis64.unstripped.so" \
    "$HOST/tests/boundary/orvalis_frame_path_tests"
check_step "second plug-in against $NAME-dev.zip" modder_plugin "$NAME-dev"
gtest_step "archive" env ORVALIS_RELEASE_ARCHIVE="$ROOT/$OUT/$NAME.zip" \
    ORVALIS_RELEASE_UNPACKED="$ROOT/$OUT/unpacked" "$HOST/tests/release/orvalis_archive_tests"

KIT=$(kit_name)
make_step "modder's sample kit from the host build" eval "[ -n \"$KIT\" ] && kit_package $KIT"
check_step "the kit's walk-through from its own folder" tests/package/kit_walkthrough.sh \
    "$OUT/$KIT.zip"

echo "release: $OUT/$NAME.zip, $OUT/$NAME-dev.zip, $OUT/$KIT.zip"
finish
