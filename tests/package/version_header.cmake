# cmake -DSOURCE_DIR=... -P version_header.cmake
# The configure step's check of the committed version.h: the project's own version passes,
# and a version the header does not state stops with the part that differs and the remedy.
function(check_version version expected)
    string(REPLACE "." ";" parts ${version})
    list(GET parts 0 major)
    list(GET parts 1 minor)
    list(GET parts 2 patch)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DPROJECT_SOURCE_DIR=${SOURCE_DIR} -DPROJECT_VERSION=${version}
                -DPROJECT_VERSION_MAJOR=${major} -DPROJECT_VERSION_MINOR=${minor}
                -DPROJECT_VERSION_PATCH=${patch} -P ${SOURCE_DIR}/cmake/OrvalisVersion.cmake
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "passes")
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "version ${version} is refused:\n${output}")
        endif()
        return()
    endif()
    # CMake wraps a message's lines: compare with the spaces and line ends made one.
    string(REGEX REPLACE "[ \n]+" " " output "${output}")
    string(FIND "${output}" "${expected}" at)
    if(status EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "version ${version} does not stop with '${expected}':\n${output}")
    endif()
endfunction()

check_version(1.4.0 passes)
check_version(1.5.0 "ORVALIS_VERSION_MINOR '4', the project 5: make the header say 1.5.0")
check_version(2.4.0 "ORVALIS_VERSION_MAJOR '1', the project 2")
check_version(1.4.1 "ORVALIS_VERSION_PATCH '0', the project 1")
