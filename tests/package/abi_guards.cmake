# cmake -DINCLUDE_DIR=... -DWORK_DIR=... -DCXX=... [-DLIBCXX_CXX=...] -P abi_guards.cmake
# Compiles a plug-in's one include of Orvalis's headers with -I INCLUDE_DIR alone (the tree as
# cloned, no build folder) under each flag set of the table, each in a compiler of its own,
# and holds what the compiler said against the row: builds, or stops with the row's reason.
# Rows for libc++ run with LIBCXX_CXX (a clang++ with libc++), when it is given.
set(probe ${WORK_DIR}/abi_probe.cpp)
file(WRITE ${probe} "#include <orvalis/orvalis.h>\n")

# compiler | flags (space-separated) | "builds" or the text the error must hold
set(rows
    "CXX|-std=c++17|builds"
    "CXX|-std=c++20|builds"
    "CXX|-std=c++14|need C++17 or newer"
    "CXX|-std=c++11|need C++17 or newer"
    "CXX|-std=c++17 -D_GLIBCXX_ASSERTIONS|builds"
    "CXX|-std=c++17 -D_GLIBCXX_DEBUG|_GLIBCXX_DEBUG changes the layout"
    "CXX|-std=c++20 -D_GLIBCXX_ASSERTIONS -D_GLIBCXX_DEBUG|_GLIBCXX_DEBUG changes the layout"
    "LIBCXX_CXX|-std=c++17 -stdlib=libc++|builds"
    "LIBCXX_CXX|-std=c++17 -stdlib=libc++ -D_LIBCPP_ENABLE_ASSERTIONS=1|builds"
    "LIBCXX_CXX|-std=c++17 -stdlib=libc++ -D_LIBCPP_HARDENING_MODE=4|builds"
    "LIBCXX_CXX|-std=c++17 -stdlib=libc++ -D_LIBCPP_ABI_UNSTABLE|libc++'s unstable ABI"
    "LIBCXX_CXX|-std=c++17 -stdlib=libc++ -D_LIBCPP_ABI_VERSION=2|libc++'s unstable ABI"
    "LIBCXX_CXX|-std=c++17 -stdlib=libc++ -D_LIBCPP_DEBUG=1|libc++'s debug mode"
    "LIBCXX_CXX|-std=c++14 -stdlib=libc++|need C++17 or newer"
)

set(failures "")
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 which)
    list(GET fields 1 flags)
    list(GET fields 2 expected)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(compiler "${${which}}")
    if(NOT compiler)
        message(STATUS "skipped (no ${which}): ${flags}")
        continue()
    endif()
    execute_process(
        COMMAND ${compiler} ${flags} -fsyntax-only -I ${INCLUDE_DIR} ${probe}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "builds")
        if(NOT status EQUAL 0)
            string(APPEND failures "\n${flags}: does not build:\n${output}")
        endif()
    else()
        string(FIND "${output}" "${expected}" at)
        if(status EQUAL 0)
            string(APPEND failures "\n${flags}: builds, where it must stop with '${expected}'")
        elseif(at EQUAL -1)
            string(APPEND failures "\n${flags}: stops without '${expected}':\n${output}")
        endif()
    endif()
    message(STATUS "${flags}: ${expected}")
endforeach()
if(failures)
    message(FATAL_ERROR "the ABI guards disagree with the table:${failures}")
endif()
