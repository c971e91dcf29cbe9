# How the test programs are compiled: they check the library, the stand-ins and the simulator,
# which keep their own flags, so the programs' own files are built for compile time.
#
# orvalis_build_test_programs(DIR), once all of DIR's targets exist, gives every executable
# below DIR that links GoogleTest
# - batches of eight of its files compiled as one (a unity build): each file's share of
#   GoogleTest, the standard library and the helpers' templates is compiled once per batch,
#   not once per file; names in a file's anonymous namespace must therefore be unique within
#   its program. -DORVALIS_TEST_BATCHES=OFF compiles every file on its own;
# - precompiled headers: GoogleTest and the standard headers the tests use, parsed once per
#   build; the simulator's tests, the only users of the JSON library, get a set of their own
#   with it, since loading a larger set costs every file that gets it;
# - -O0 where the tests run natively: most of a test file's time is code generation for its
#   cases, and what a test checks runs in the code under test, not in the test's own. Under
#   the emulator of a cross build the test's own code runs slowly enough (the longest case
#   takes three times as long at -O0) that -O1 pays for its compile time.
# -DORVALIS_TEST_BATCHES=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON compiles every file with
# its own includes alone, which shows an include or a name a test file lacks.

# orvalis_test_runs_with(<program> <targets...>): what a test program loads or starts when it
# runs (the plug-ins, the simulator), built before the program is linked. Not before its
# files are compiled, as add_dependencies would have it: the simulator's tests would then
# wait for the whole simulator, and their compiling could not overlap the simulator's.
function(orvalis_test_runs_with program)
    foreach(needed ${ARGN})
        set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${needed}>)
    endforeach()
endfunction()

option(ORVALIS_TEST_BATCHES "Compile the test programs' files in batches of eight (unity build)" ON)
set(ORVALIS_TEST_BATCH_SIZE 8)

set(ORVALIS_TEST_HEADERS
    <gtest/gtest.h>
    <algorithm>
    <cstdint>
    <cstdlib>
    <cstring>
    <filesystem>
    <fstream>
    <functional>
    <map>
    <memory>
    <optional>
    <set>
    <sstream>
    <string>
    <string_view>
    <utility>
    <vector>
)

function(_orvalis_test_optimisation target)
    if(CMAKE_CROSSCOMPILING)
        target_compile_options(${target} PRIVATE -O1)
    else()
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()

# A header set for the test programs to reuse: an executable, so that it is compiled with the
# programs' own flags (position-independent executables) and the compiler takes it as built.
function(_orvalis_test_header_set name)
    set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${anchor} CONTENT "int main() { return 0; }\n")
    add_executable(${name} ${anchor})
    target_link_libraries(${name} PRIVATE GTest::gtest ${ARGN})
    _orvalis_test_optimisation(${name})
endfunction()

function(_orvalis_targets_below directory out)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        _orvalis_targets_below(${subdirectory} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_orvalis_is_test_program target out)
    set(${out} FALSE PARENT_SCOPE)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
        return()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    foreach(library ${libraries})
        if(library MATCHES "^GTest::")
            set(${out} TRUE PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

function(orvalis_build_test_programs directory)
    _orvalis_targets_below(${directory} targets)

    _orvalis_test_header_set(orvalis_test_headers)
    target_precompile_headers(orvalis_test_headers PRIVATE ${ORVALIS_TEST_HEADERS})
    if(TARGET orvalis_sim_tests)
        _orvalis_test_header_set(orvalis_sim_test_headers nlohmann_json::nlohmann_json)
        target_precompile_headers(orvalis_sim_test_headers PRIVATE ${ORVALIS_TEST_HEADERS}
                                  <nlohmann/json.hpp>)
    endif()

    foreach(target ${targets})
        _orvalis_is_test_program(${target} is_test_program)
        if(NOT is_test_program)
            continue()
        endif()
        _orvalis_test_optimisation(${target})
        if(ORVALIS_TEST_BATCHES)
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                  UNITY_BUILD_BATCH_SIZE ${ORVALIS_TEST_BATCH_SIZE})
        endif()
        if(target STREQUAL "orvalis_sim_tests")
            target_precompile_headers(${target} REUSE_FROM orvalis_sim_test_headers)
        else()
            target_precompile_headers(${target} REUSE_FROM orvalis_test_headers)
        endif()
    endforeach()
endfunction()
