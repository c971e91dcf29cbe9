#!/bin/bash
# scripts/deps.sh per purpose, with dpkg-query, dpkg, id and apt-get replaced by shims on
# PATH: which packages it names as another user, what it installs as root, and that the
# preview never asks for a test or cross tool.
# Usage: deps_test.sh path/to/deps.sh
set -uo pipefail

DEPS="$1"
SHIMS=$(mktemp -d)
trap 'rm -rf "$SHIMS"' EXIT
failures=0

cat >"$SHIMS/dpkg-query" <<'SHIM'
#!/bin/sh
# Called as dpkg-query -W -f=FORMAT PACKAGE.
for p in $FAKE_MISSING; do
    [ "$p" = "$3" ] && exit 1
done
printf 'install ok installed'
SHIM
cat >"$SHIMS/dpkg" <<'SHIM'
#!/bin/sh
case "$1" in
    --print-foreign-architectures) [ "$FAKE_ARM64" = yes ] && echo arm64; exit 0 ;;
    *) echo "dpkg $*" >>"$FAKE_LOG" ;;
esac
SHIM
cat >"$SHIMS/id" <<'SHIM'
#!/bin/sh
echo "$FAKE_UID"
SHIM
cat >"$SHIMS/apt-get" <<'SHIM'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_LOG"
SHIM
chmod +x "$SHIMS"/*

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run NAME UID ARM64 "MISSING" PURPOSE: leaves the exit status, stderr and the shims' log.
run() {
    name="$1"
    : >"$SHIMS/log"
    FAKE_UID="$2" FAKE_ARM64="$3" FAKE_MISSING="$4" FAKE_LOG="$SHIMS/log" PATH="$SHIMS:$PATH" \
        "$DEPS" $5 >"$SHIMS/out" 2>"$SHIMS/err"
    status=$?
    err=$(cat "$SHIMS/err")
    log=$(cat "$SHIMS/log")
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "$name: exit status $status, not $1 ($err)"
}
expect_in() {
    case "$2" in *"$1"*) ;; *) fail "$name: no \"$1\" in: $2" ;; esac
}
expect_not_in() {
    case "$2" in *"$1"*) fail "$name: \"$1\" in: $2" ;; esac
}

MISSING="libcli11-dev libbenchmark-dev g++-aarch64-linux-gnu"

run "user, preview" 1000 no "$MISSING" preview
expect_status 1
expect_in "missing Debian packages: libcli11-dev" "$err"
expect_in "apt-get install -y libcli11-dev" "$err"
expect_not_in "libbenchmark-dev" "$err"
expect_not_in "aarch64" "$err"
expect_not_in "add-architecture" "$err"
[ -z "$log" ] || fail "$name: called $log"

run "user, benchmark" 1000 no "$MISSING" benchmark
expect_status 1
expect_in " libcli11-dev" "$err"
expect_in " libbenchmark-dev" "$err"
expect_not_in "aarch64" "$err"

run "user, test" 1000 no "$MISSING" test
expect_status 1
for p in $MISSING; do
    expect_in " $p" "$err"
done
expect_in "dpkg --add-architecture arm64" "$err"
[ -z "$log" ] || fail "$name: called $log"

run "user, no purpose is test" 1000 yes "g++-aarch64-linux-gnu" ""
expect_status 1
expect_in "missing Debian packages: g++-aarch64-linux-gnu" "$err"

run "user, preview complete" 1000 no "libbenchmark-dev qemu-user valgrind" preview
expect_status 0

run "root, preview" 0 no "$MISSING" preview
expect_status 0
expect_in "apt-get install -y -qq --no-install-recommends libcli11-dev" "$log"
expect_not_in "libbenchmark-dev" "$log"
expect_not_in "add-architecture" "$log"

run "root, test" 0 no "$MISSING" test
expect_status 0
expect_in "dpkg --add-architecture arm64" "$log"
expect_in "apt-get update" "$log"
for p in $MISSING; do
    expect_in " $p" "$log"
done

run "root, test complete" 0 yes "" test
expect_status 0
[ -z "$log" ] || fail "$name: called $log"

# clang's runtime and clang-format follow the installed clang's version, whatever it is.
cat >"$SHIMS/clang" <<'SHIM'
#!/bin/sh
[ "$1" = -dumpversion ] && echo 17.0.6
SHIM
chmod +x "$SHIMS/clang"
run "root, test, clang's runtime missing" 0 yes "libclang-rt-17-dev" test
expect_status 0
expect_in "--no-install-recommends libclang-rt-17-dev" "$log"
run "user, preview, clang's runtime missing" 1000 yes "libclang-rt-17-dev clang-format-17" preview
expect_status 0
rm "$SHIMS/clang"

run "unknown purpose" 1000 yes "" tests
expect_status 2
expect_in "usage" "$err"

# The preview's list holds no test, benchmark or cross tool, and every package it names
# is one the test command installs too.
preview=$("$DEPS" --list preview)
test_list=$("$DEPS" --list test)
for tool in libgtest-dev googletest libgmock-dev libbenchmark-dev clang g++-aarch64-linux-gnu \
    qemu-user valgrind; do
    echo "$preview" | grep -qx "$tool" && fail "the preview lists $tool"
done
echo "$preview" | grep -q ':arm64$' && fail "the preview lists a second architecture"
for purpose in preview benchmark; do
    for p in $("$DEPS" --list $purpose); do
        echo "$test_list" | grep -qx "$p" || fail "$purpose lists $p, which the test command does not"
    done
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "deps.sh: every case passed"
