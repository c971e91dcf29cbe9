# cmake -DPACKAGE_DIR=... -DPROJECT_DIR=... -DWORK_DIR=... [-DPREFIX_PATH=...]
#       [-DTOOLCHAIN=... [-DTOOLCHAIN_ARGUMENTS=-DX=y;...]] [-DCOMPILER=...] -DGENERATOR=...
#       -P build_modder_plugin.cmake
# Builds the example plug-ins as a modder outside the tree does: a folder of their own with
# the examples' sources and CMakeLists.txt, Orvalis found through find_package, by CMAKE_PREFIX_PATH on the
# desktop or by Orvalis_DIR (the unpacked package) with a cross toolchain.
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${PROJECT_DIR}/ DESTINATION ${WORK_DIR}/source)
set(arguments -S ${WORK_DIR}/source -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Release)
if(COMPILER)
    list(APPEND arguments -DCMAKE_CXX_COMPILER=${COMPILER})
endif()
if(PREFIX_PATH)
    list(APPEND arguments -DCMAKE_PREFIX_PATH=${PREFIX_PATH})
else()
    list(APPEND arguments -DOrvalis_DIR=${PACKAGE_DIR})
endif()
if(TOOLCHAIN)
    list(APPEND arguments -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} ${TOOLCHAIN_ARGUMENTS})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring the example plug-ins against the package failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "building the example plug-ins against the package failed")
endif()
