# GoogleTest and gmock: the installed ones, on a cross build Debian's build for the target
# (libgtest-dev:arm64, in the target's multiarch folder beside the other target libraries).
if(CMAKE_CROSSCOMPILING)
    find_package(GTest CONFIG REQUIRED PATHS ${ORVALIS_TARGET_MULTIARCH_DIR}/cmake
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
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
