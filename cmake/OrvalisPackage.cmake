# What `cmake --install` puts into a prefix for a modder (the library, the public headers,
# the notices and the package configuration), the unstripped copy as component "debug",
# and the player's archive that cpack makes from component "player".
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORVALIS_PACKAGE_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvalis)
# The archive is named for what the library runs on: the Android ABI, or the glibc triplet.
if(ANDROID)
    set(ORVALIS_PACKAGE_PLATFORM ${ANDROID_ABI})
else()
    set(ORVALIS_PACKAGE_PLATFORM ${CMAKE_LIBRARY_ARCHITECTURE})
endif()
set(ORVALIS_PACKAGE_NAME Orvalis-${PROJECT_VERSION}-${ORVALIS_PACKAGE_PLATFORM})

install(TARGETS orvalis orvalis_headers EXPORT OrvalisTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/orvalis
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD_PARTY.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
# The modding guide beside the headers it explains.
install(FILES ${PROJECT_SOURCE_DIR}/docs/modding.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT development)
install(EXPORT OrvalisTargets NAMESPACE Orvalis:: DESTINATION ${ORVALIS_PACKAGE_CONFIG_DIR}
    COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvalisConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/OrvalisConfig.cmake
    INSTALL_DESTINATION ${ORVALIS_PACKAGE_CONFIG_DIR})
# A plug-in built against 1.x works with every later 1.x, and with no 2.x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/OrvalisConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
# The plug-in recipe, and Orvalis's exported names that it keeps a plug-in from defining.
install(FILES ${PROJECT_BINARY_DIR}/package/OrvalisConfig.cmake
              ${PROJECT_BINARY_DIR}/package/OrvalisConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/OrvalisPlugin.cmake
              ${PROJECT_SOURCE_DIR}/cmake/OrvalisPluginExports.cmake
              ${ORVALIS_EXPORTS_LIST}
    DESTINATION ${ORVALIS_PACKAGE_CONFIG_DIR} COMPONENT development)

# Only a Release build keeps an unstripped copy (OrvalisPlugin).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    install(FILES
        "$<TARGET_FILE_DIR:orvalis>/$<TARGET_FILE_PREFIX:orvalis>$<TARGET_FILE_BASE_NAME:orvalis>.unstripped$<TARGET_FILE_SUFFIX:orvalis>"
        DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT debug EXCLUDE_FROM_ALL)
endif()

# The player's archive, flat in a folder of its name: the library exactly as built and
# checked, the optional report plug-in beside it, the player's part of the README, the
# defaults and the notices.
set(ORVALIS_PLAYER_DIR ${PROJECT_BINARY_DIR}/player)
set(ORVALIS_PLAYER_README ${ORVALIS_PLAYER_DIR}/README-players.txt)
set(ORVALIS_DEFAULT_INI ${ORVALIS_PLAYER_DIR}/Orvalis.ini.default)
add_custom_command(OUTPUT ${ORVALIS_PLAYER_README}
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
            -DOUTPUT=${ORVALIS_PLAYER_README} -P ${PROJECT_SOURCE_DIR}/cmake/PlayersReadme.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/PlayersReadme.cmake
    COMMENT "Taking README-players.txt from the README's player sections"
    VERBATIM)
add_custom_target(orvalis_players_readme ALL DEPENDS ${ORVALIS_PLAYER_README})

# The defaults are what a first start of the plug-in writes: scripts/release.sh runs a host
# build through the stand-ins and puts the file here before cpack.
install(CODE "
    if(NOT EXISTS \"${ORVALIS_DEFAULT_INI}\")
        message(FATAL_ERROR \"${ORVALIS_DEFAULT_INI} is missing: make the archive with scripts/release.sh\")
    endif()"
    COMPONENT player EXCLUDE_FROM_ALL)
install(FILES $<TARGET_FILE:orvalis> $<TARGET_FILE:orvalis_report>
              ${ORVALIS_PLAYER_README} ${ORVALIS_DEFAULT_INI}
              ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD_PARTY.md
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    DESTINATION . COMPONENT player EXCLUDE_FROM_ALL)
# Ready settings files, each an Orvalis.ini in a folder of its preset's name.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/presets/ DESTINATION presets COMPONENT player
    EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Orvalis)
set(CPACK_PACKAGE_VENDOR "The Orvalis developers")
set(CPACK_PACKAGE_FILE_NAME ${ORVALIS_PACKAGE_NAME})
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Orvalis;player;/")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/release)
include(CPack)
