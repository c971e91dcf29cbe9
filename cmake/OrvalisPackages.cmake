# The desktop side's libraries from Debian, through the pkg-config files their packages
# ship: the build machine's for a host build, the arm64 ones for the AArch64 cross build
# (its toolchain file points pkg-config at them). The tree links them by the names below.
find_package(PkgConfig REQUIRED)

# One package as an interface target of the tree's name. A cross build's root path would
# move the .pc file's library folder under the cross C library's root, where the arm64
# libraries are not: the folder is taken as it stands.
function(orvalis_pkg_library target module)
    set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
    string(TOUPPER "ORVALIS_PKG_${module}" prefix)
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${module})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE PkgConfig::${prefix})
    if(CMAKE_CROSSCOMPILING)
        # What the library needs in turn (zlib, ICU, its C++ runtime) lies in the same folder.
        target_link_options(${target} INTERFACE "LINKER:-rpath-link,${${prefix}_LIBDIR}")
    endif()
endfunction()

orvalis_pkg_library(orvalis_capstone capstone)
orvalis_pkg_library(orvalis_libelf libelf)
orvalis_pkg_library(orvalis_simpleini simpleini)
# Debian builds SimpleIni with ICU conversion; its .pc file omits the define its header
# needs to match the library.
target_compile_definitions(orvalis_simpleini INTERFACE SI_CONVERT_ICU)

# Header-only and the same for every architecture, so found on the build machine. Its
# folder too, for the targets that name it rather than link nlohmann_json::nlohmann_json.
find_package(nlohmann_json 3 CONFIG REQUIRED NO_CMAKE_FIND_ROOT_PATH)
get_target_property(ORVALIS_JSON_INCLUDE_DIR nlohmann_json::nlohmann_json
                    INTERFACE_INCLUDE_DIRECTORIES)
