# SimpleIni for the stand-in loader, as Debian builds it: a library with ICU conversion.
# Its pkg-config file omits SI_CONVERT_ICU, which its header needs to match the library.
if(NOT CMAKE_LIBRARY_ARCHITECTURE)
    message(FATAL_ERROR "Cannot tell the multiarch triplet; set CMAKE_LIBRARY_ARCHITECTURE")
endif()
set(ORVALIS_MULTIARCH_LIB_DIR "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")

find_path(ORVALIS_SIMPLEINI_INCLUDE_DIR SimpleIni.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
find_library(ORVALIS_SIMPLEINI_LIBRARY simpleini PATHS ${ORVALIS_MULTIARCH_LIB_DIR} NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(ORVALIS_ICUUC_LIBRARY icuuc PATHS ${ORVALIS_MULTIARCH_LIB_DIR} NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_library(orvalis_simpleini UNKNOWN IMPORTED GLOBAL)
set_target_properties(orvalis_simpleini PROPERTIES
    IMPORTED_LOCATION ${ORVALIS_SIMPLEINI_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ORVALIS_SIMPLEINI_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS SI_CONVERT_ICU
    INTERFACE_LINK_LIBRARIES ${ORVALIS_ICUUC_LIBRARY})
if(CMAKE_CROSSCOMPILING)
    # What libsimpleini.so needs (ICU, its C++ runtime) is resolved from the same folder.
    set_property(TARGET orvalis_simpleini APPEND PROPERTY INTERFACE_LINK_OPTIONS
                 "LINKER:-rpath-link,${ORVALIS_MULTIARCH_LIB_DIR}")
endif()
