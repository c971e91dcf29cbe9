# cmake -DBUILD_DIR=... -DPREFIX=... -P install_package.cmake
# Installs the build into a fresh prefix as a modder would, and checks what lands there: the
# library, the public headers with the version header, the notices, the modding guide and the
# package configuration with the plug-in recipe, and nothing of the library's own sources.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed")
endif()

foreach(file
        lib/libOrvalis64.so
        include/orvalis/orvalis.h
        include/orvalis/version.h
        lib/cmake/Orvalis/OrvalisConfig.cmake
        lib/cmake/Orvalis/OrvalisConfigVersion.cmake
        lib/cmake/Orvalis/OrvalisTargets.cmake
        share/doc/Orvalis/LICENSE
        share/doc/Orvalis/THIRD_PARTY.md
        share/doc/Orvalis/modding.md
        lib/cmake/Orvalis/OrvalisPlugin.cmake
        lib/cmake/Orvalis/OrvalisExports.txt)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "the installed package lacks ${file}")
    endif()
endforeach()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(file ${installed})
    if(file MATCHES "unstripped|README-players|Orvalis.ini|\\.in$|\\.cpp$|/(host|loader|glow|config|log)/")
        message(FATAL_ERROR "the default install holds ${file}")
    endif()
endforeach()
file(READ ${PREFIX}/lib/cmake/Orvalis/OrvalisTargets.cmake targets)
if(targets MATCHES "${SOURCE_DIR}|${BUILD_DIR}")
    message(FATAL_ERROR "the installed targets name the source or build tree:\n${targets}")
endif()
