# Cross build for AArch64 Linux with clang, the compiler family the NDK uses, on Debian's
# cross C library and GNU cross tools; tests run under qemu-user as in the g++ build.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
# The cross binutils strip and link the target's files.
find_program(CMAKE_STRIP aarch64-linux-gnu-strip REQUIRED)
