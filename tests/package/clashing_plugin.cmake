# cmake -DPREFIX=... -DPROJECT_DIR=... -DWORK_DIR=... -DGENERATOR=... [-DCOMPILER=...]
#       [-DTOOLCHAIN=...] -P clashing_plugin.cmake
# Builds a plug-in that exports two of Orvalis's names with the installed recipe: the build
# must fail, name both and leave no library behind.
file(REMOVE_RECURSE ${WORK_DIR})
set(arguments -S ${PROJECT_DIR} -B ${WORK_DIR} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
    -DOrvalis_DIR=${PREFIX}/lib/cmake/Orvalis)
if(COMPILER)
    list(APPEND arguments -DCMAKE_CXX_COMPILER=${COMPILER})
endif()
if(TOOLCHAIN)
    list(APPEND arguments -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring the clashing plug-in failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
    message(FATAL_ERROR "a plug-in exporting bEmitLight and DoPickupGlowing was built:\n${output}")
endif()
# CMake wraps an error's text to its width after the plug-in's path, so where a line breaks
# depends on the build folder: the words are looked for with every run of spaces made one.
string(REGEX REPLACE "[ \n]+" " " words "${output}")
foreach(expected "exports names that Orvalis exports" "bEmitLight" "_Z15DoPickupGlowingP7CPickup")
    string(FIND "${words}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the failed build does not say '${expected}':\n${output}")
    endif()
endforeach()
string(FIND "${output}" "OnModLoad\n" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "the loader's entry points are named as a clash:\n${output}")
endif()
file(GLOB left ${WORK_DIR}/*ClashingMod*.so)
if(left)
    message(FATAL_ERROR "the refused plug-in is left behind: ${left}")
endif()
