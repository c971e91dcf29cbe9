# GoogleTest and gmock: the installed ones on the build machine, built from Debian's
# sources for a cross target (there is no installed AArch64 build of them).
if(CMAKE_CROSSCOMPILING)
    set(ORVALIS_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
    if(NOT EXISTS ${ORVALIS_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${ORVALIS_GOOGLETEST_SOURCE_DIR} (Debian: googletest)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${ORVALIS_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its sources are not ours to keep warning-free under the project's warning flags.
    foreach(library gtest gtest_main gmock gmock_main)
        target_compile_options(${library} PRIVATE -w)
    endforeach()
    # The same names that FindGTest gives on the build machine.
    add_library(GTest::GTest ALIAS gtest)
    add_library(GTest::Main ALIAS gtest_main)
else()
    find_package(GTest REQUIRED)
endif()

include(GoogleTest)

if(CMAKE_CROSSCOMPILING_EMULATOR)
    # Listing a test program's cases under the emulator can take longer than the default 5 s.
    function(gtest_discover_tests target)
        _gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 ${ARGN})
    endfunction()
endif()
