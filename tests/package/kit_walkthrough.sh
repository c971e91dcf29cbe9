#!/bin/bash
# tests/package/kit_walkthrough.sh KIT.zip: the modder's sample kit as a modder gets it.
# Unpacks it in a fresh temporary folder, checks that every NEEDED entry of its programs and
# libraries is met by the kit itself or by a Debian package that its script lists, and that
# no run path leads outside the kit and the system, then runs the script from there with a
# bare environment (nothing of the build tree on any path) and checks what it built and said.
set -uo pipefail
KIT_ZIP="$(realpath "$1")"
failures=0
fail() {
    echo "kit: $*"
    failures=$((failures + 1))
}

TEMP=$(mktemp -d) || exit 1
trap 'rm -rf "$TEMP"' EXIT
(cd "$TEMP" && cmake -E tar xf "$KIT_ZIP") || { echo "kit: cannot unpack $KIT_ZIP"; exit 1; }
KIT=$(find "$TEMP" -mindepth 1 -maxdepth 1 -type d | head -1)
[ -x "$KIT/run-examples.sh" ] || { echo "kit: no executable run-examples.sh"; exit 1; }
for file in sim/orvalis-sim standins/karvo/libKARVO.so standins/loader/libZarn.so \
    lib/libOrvalis64.so lib/cmake/Orvalis/OrvalisPlugin.cmake include/orvalis/orvalis.h \
    examples/CMakeLists.txt examples/second_mod.cpp examples/hooking_mod.cpp \
    examples/world.json modding.md; do
    [ -e "$KIT/$file" ] || fail "lacks $file"
done

# The packages the script names first, and the file names they hold.
PACKAGES=$(sed -nE 's/^PACKAGES="(.*)"$/\1/p' "$KIT/run-examples.sh")
[ -n "$PACKAGES" ] || fail "run-examples.sh names no PACKAGES"
# A package of several architectures is named with this machine's.
architecture=$(dpkg --print-architecture)
provided=$(for package in $PACKAGES; do
    dpkg -L "$package:$architecture" 2>/dev/null || dpkg -L "$package" 2>/dev/null
done | sed 's|.*/||' | sort -u)
inside=$(find "$KIT" -type f -name '*.so*' -printf '%f\n' | sort -u)
while IFS= read -r binary; do
    head -c 4 "$binary" | grep -q 'ELF' || continue
    for needed in $(readelf -d "$binary" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
        if ! grep -qxF "$needed" <<<"$inside" && ! grep -qxF "$needed" <<<"$provided"; then
            fail "${binary#"$KIT"/} needs $needed, which neither the kit nor a listed package holds"
        fi
    done
    runpath=$(readelf -d "$binary" | sed -nE 's/.*\((RUNPATH|RPATH)\).*\[(.*)\]/\2/p')
    for folder in ${runpath//:/ }; do
        case "$folder" in
            '$ORIGIN'* | /usr/lib/*) ;;
            *) fail "${binary#"$KIT"/} has the run path $folder" ;;
        esac
    done
done < <(find "$KIT" -type f \( -name '*.so' -o -perm -u+x \))

# The walk-through, from the kit's own folder, with a bare environment.
output=$(cd "$TEMP" && env -i PATH=/usr/bin:/bin HOME="$TEMP" "$KIT/run-examples.sh" "$TEMP/work" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "run-examples.sh ended with status $status:
$output"
for expected in "SecondMod: model 1580 glows in 20 200 100, start 1" \
    "mod:       Second Mod 1.0 (org.example.secondmod)" \
    "mod:       Hooking Mod 1.0 (org.example.hookingmod)" \
    "explain:   slot 1 (model 1580)" "explain:   slot 2 (model 1581)" \
    "coloured glow in Special2 20 200 100" "another plug-in's doing"; do
    grep -qF "$expected" <<<"$output" || fail "the run does not say: $expected"
done
[ -s "$TEMP/work/examples.png" ] || fail "no picture written"
[ "$failures" -eq 0 ] && echo "kit: $KIT_ZIP walks through"
[ "$failures" -eq 0 ]
