#!/bin/sh
# Installs the Debian packages that a purpose needs, when they are missing: preview (the
# plug-in and the simulator), benchmark (the host build with its benchmarks) or test (every
# test stage, the default). As root it uses apt-get; otherwise it names what to install
# and stops. "deps.sh --list PURPOSE" prints the purpose's packages, one a line.
set -eu

HOST_PACKAGES="cmake ninja-build g++ pkg-config libstb-dev android-liblog-dev libgtest-dev
libgmock-dev libbenchmark-dev libsimpleini-dev libicu-dev libcli11-dev
nlohmann-json3-dev clang g++-aarch64-linux-gnu qemu-user
valgrind binutils libcapstone-dev libelf-dev python3"
ARM64_PACKAGES="android-liblog-dev:arm64 libsimpleini-dev:arm64 libicu-dev:arm64 libcapstone-dev:arm64
libelf-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64"
# The preview's and the benchmarks' packages are among the test command's.
PREVIEW_PACKAGES="cmake ninja-build g++ pkg-config libstb-dev android-liblog-dev libsimpleini-dev libicu-dev
libcli11-dev nlohmann-json3-dev libcapstone-dev"
BENCHMARK_PACKAGES="$PREVIEW_PACKAGES libgtest-dev libgmock-dev libbenchmark-dev
libelf-dev binutils valgrind"

usage() {
    echo "usage: deps.sh [--list] [preview|benchmark|test]" >&2
    exit 2
}
list=no
if [ "${1:-}" = --list ]; then
    list=yes
    shift
fi
[ $# -le 1 ] || usage
# The tests' clang: its sanitizer runtime and clang-format in the version of the installed
# clang, known once clang is there.
clang_packages() {
    version=$("$(dirname "$0")/clang_version.sh") || return 0
    # libc++ for the public headers' guard test, which compiles them against it too.
    echo "libclang-rt-$version-dev clang-format-$version libc++-$version-dev libc++abi-$version-dev"
}
CLANG_PACKAGES=""
case "${1:-test}" in
    preview) HOST_PACKAGES="$PREVIEW_PACKAGES" ARM64_PACKAGES="" ;;
    benchmark) HOST_PACKAGES="$BENCHMARK_PACKAGES" ARM64_PACKAGES="" ;;
    test) CLANG_PACKAGES=$(clang_packages) ;;
    *) usage ;;
esac
if [ "$list" = yes ]; then
    for p in $HOST_PACKAGES $CLANG_PACKAGES $ARM64_PACKAGES; do
        echo "$p"
    done
    exit 0
fi

missing=""
for p in $HOST_PACKAGES $CLANG_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
arm64_ready=yes
[ -z "$ARM64_PACKAGES" ] || dpkg --print-foreign-architectures | grep -qx arm64 || arm64_ready=no
for p in $ARM64_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done

if [ -z "$missing" ] && [ "$arm64_ready" = yes ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "deps: missing Debian packages:$missing" >&2
    [ "$arm64_ready" = yes ] || echo "deps: first run: dpkg --add-architecture arm64 && apt-get update" >&2
    echo "deps: as root, run: apt-get install -y$missing" >&2
    case " $missing " in
        *" clang "*) echo "deps: then clang's runtime and clang-format: run this again" >&2 ;;
    esac
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
[ "$arm64_ready" = yes ] || dpkg --add-architecture arm64
echo "deps: installing:$missing"
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null
if [ "${1:-test}" = test ] && [ -z "$CLANG_PACKAGES" ]; then
    # clang came with this install: now its version is known.
    # shellcheck disable=SC2046
    apt-get install -y -qq --no-install-recommends $(clang_packages) >/dev/null
fi
