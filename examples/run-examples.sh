#!/bin/sh
# Builds the two example plug-ins against the Orvalis of this kit and runs them beside it in
# the simulator, over world.json: the lantern (model 1580) in the colour of the second
# plug-in, model 1581 kept dark by the hooking plug-in. It needs only a compiler and these
# Debian packages (the libraries the kit's programs need, and the build tools):
PACKAGES="g++ cmake ninja-build libc6 libgcc-s1 libstdc++6 libsimpleini1 libicu72 libcapstone4 android-liblog"
#   ./run-examples.sh [WORK]    (WORK: where to build and write, default ./work)
set -eu

KIT="$(cd "$(dirname "$0")" && pwd)"
WORK="${1:-work}"

missing=""
for package in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
if [ -n "$missing" ]; then
    echo "run-examples: missing Debian packages:$missing" >&2
    echo "run-examples: as root, run: apt-get install -y$missing" >&2
    exit 1
fi

mkdir -p "$WORK"
WORK="$(cd "$WORK" && pwd)"
# The package of this kit: Orvalis's headers, library and plug-in recipe.
cmake -S "$KIT/examples" -B "$WORK/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$KIT"
cmake --build "$WORK/build"

cd "$WORK"
"$KIT/sim/orvalis-sim" --plugin "$KIT/lib/libOrvalis64.so" --world "$KIT/examples/world.json" \
    --config-dir "$WORK/zarn-config" --png "$WORK/examples.png" \
    --mod "$WORK/build/libSecondMod.so" --mod "$WORK/build/libHookingMod.so" \
    --explain model:1580 --explain model:1581
