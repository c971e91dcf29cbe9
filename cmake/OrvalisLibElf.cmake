# libelf (elfutils) for the tests' and fuzzers' ELF reader, from Debian: the build
# machine's package for a host build, the arm64 one in the multiarch folder for the
# AArch64 cross build.
if(NOT CMAKE_LIBRARY_ARCHITECTURE)
    message(FATAL_ERROR "Cannot tell the multiarch triplet; set CMAKE_LIBRARY_ARCHITECTURE")
endif()
set(ORVALIS_LIBELF_LIB_DIR "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")

find_path(ORVALIS_LIBELF_INCLUDE_DIR gelf.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(ORVALIS_LIBELF_LIBRARY elf PATHS ${ORVALIS_LIBELF_LIB_DIR} NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_library(orvalis_libelf UNKNOWN IMPORTED GLOBAL)
set_target_properties(orvalis_libelf PROPERTIES
    IMPORTED_LOCATION ${ORVALIS_LIBELF_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ORVALIS_LIBELF_INCLUDE_DIR})
if(CMAKE_CROSSCOMPILING)
    # What libelf.so needs (zlib and the rest) is resolved from the same folder.
    set_property(TARGET orvalis_libelf APPEND PROPERTY INTERFACE_LINK_OPTIONS
                 "LINKER:-rpath-link,${ORVALIS_LIBELF_LIB_DIR}")
endif()
