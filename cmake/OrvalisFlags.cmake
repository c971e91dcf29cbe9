# Flags every target of the project shares.

# Exact arithmetic on every target: no fused multiply-add behind the code's back.
add_compile_options(-ffp-contract=off -Wall -Wextra -Wdouble-promotion)

# A Release library is stripped; its debug information lives on in the unstripped copy.
# Only the plug-ins need it (the host preset's RelWithDebInfo gives it to them alone too):
# the tests and tools compile faster without, and builds that only run the suites (the
# clang presets) leave it out entirely.
option(ORVALIS_DEBUG_INFO "Debug information in a Release build, for the unstripped copy" ON)
function(orvalis_release_debug_info target)
    if(ORVALIS_DEBUG_INFO)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-g>)
    endif()
endfunction()

# orvalis_optimised_in_debug(<sources...>): files of the calling folder whose work outweighs
# the rest of a run, optimised in a Debug build too (the sanitizer build's). The simulator's
# picture, encoded at -O0, takes three quarters of each of its runs there, and a test suite
# starts it hundreds of times; the sanitizers check the optimised code all the same.
function(orvalis_optimised_in_debug)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS $<$<CONFIG:Debug>:-O2>)
endfunction()

if(ORVALIS_SANITIZE)
    set(ORVALIS_SANITIZER_FLAGS
        -fsanitize=address,undefined -fsanitize=alignment -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${ORVALIS_SANITIZER_FLAGS})
    add_link_options(${ORVALIS_SANITIZER_FLAGS})
endif()

if(ORVALIS_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ORVALIS_FUZZ needs clang for libFuzzer: use the preset fuzz")
    endif()
    # Coverage for libFuzzer in every object; only the fuzz executables link its runtime.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
