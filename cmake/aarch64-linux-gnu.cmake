# Cross build for AArch64 Linux with Debian's g++-aarch64-linux-gnu; tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(ORVALIS_CROSS_SYSROOT /usr/aarch64-linux-gnu)
set(ORVALIS_TARGET_MULTIARCH_DIR /usr/lib/aarch64-linux-gnu)

# Target libraries come from the cross C library and Debian's multiarch folders, never the
# build machine's; programs (qemu, strip) come from the build machine.
set(CMAKE_FIND_ROOT_PATH ${ORVALIS_CROSS_SYSROOT})
# A prefix given with -DCMAKE_PREFIX_PATH (an AArch64 Orvalis installed for a modder) is a
# root too: a package search that looks only under the roots then finds it.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the arm64 packages' files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${ORVALIS_TARGET_MULTIARCH_DIR}/pkgconfig:/usr/share/pkgconfig")

# The cross C library first: its dynamic linker with the multiarch libc6:arm64 hangs in fork().
find_program(ORVALIS_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${ORVALIS_QEMU_AARCH64} -L ${ORVALIS_CROSS_SYSROOT}
    -E LD_LIBRARY_PATH=${ORVALIS_CROSS_SYSROOT}/lib:${ORVALIS_TARGET_MULTIARCH_DIR}/android:${ORVALIS_TARGET_MULTIARCH_DIR})
