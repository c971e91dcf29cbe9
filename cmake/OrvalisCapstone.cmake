# Capstone for the stand-in loader's hooks, from Debian: the build machine's package for a
# host build, the arm64 one in the multiarch folder for the AArch64 cross build.
if(NOT CMAKE_LIBRARY_ARCHITECTURE)
    message(FATAL_ERROR "Cannot tell the multiarch triplet; set CMAKE_LIBRARY_ARCHITECTURE")
endif()
set(ORVALIS_CAPSTONE_LIB_DIR "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")

find_path(ORVALIS_CAPSTONE_INCLUDE_DIR capstone/capstone.h PATHS /usr/include
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(ORVALIS_CAPSTONE_LIBRARY capstone PATHS ${ORVALIS_CAPSTONE_LIB_DIR} NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_library(orvalis_capstone UNKNOWN IMPORTED GLOBAL)
set_target_properties(orvalis_capstone PROPERTIES
    IMPORTED_LOCATION ${ORVALIS_CAPSTONE_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ORVALIS_CAPSTONE_INCLUDE_DIR})
