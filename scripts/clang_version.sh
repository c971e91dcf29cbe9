#!/bin/sh
# Prints the major version of the installed clang, which Debian's clang package chooses.
# Its sanitizer runtime and clang-format are taken in this same version, so that the
# builds, the fuzzers and the format check never mix two versions. Fails without clang.
set -eu
version=$(clang -dumpversion 2>/dev/null) || exit 1
echo "${version%%.*}"
