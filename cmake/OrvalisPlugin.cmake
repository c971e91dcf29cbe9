# The one recipe for a plug-in the loader loads into the game: Orvalis, the report plug-in
# and a modder's plug-in are all built with it, and the package installs it.
#
#   orvalis_add_plugin(<target> SOURCES <file>... [SHARED] [OUTPUT_NAME <name>]
#                      [EXPORTS <C name>...] [VERSION_SCRIPT <file>] [RPATH_ORIGIN])
#
# - hidden visibility; the linker version script exports the loader's three entry points
#   and the C names given in EXPORTS, or is the VERSION_SCRIPT given (ending in `local: *;`);
# - -z nodelete (a hook stays in the game's code for good: dlclose must never unmap it),
#   -Bsymbolic, --exclude-libs,ALL, --gc-sections, --no-undefined, 16 KB pages;
# - the C++ runtime linked in (c++_static on Android, -static-libstdc++ -static-libgcc on
#   Linux): the plug-in lives in another application's process;
# - a Release build is stripped, with lib<name>.unstripped.so kept beside it;
# - the build fails when the plug-in exports one of Orvalis's exported names: a second
#   definition would take the place of Orvalis's own for whoever looks the name up.
# A MODULE library by default; SHARED for a library other plug-ins link to; DEFINES_ORVALIS
# only for Orvalis's own build, which defines those names. No run path but
# $ORIGIN with RPATH_ORIGIN, which lets a plug-in linked to Orvalis find libOrvalis64.so in
# its own folder when it is loaded before Orvalis.
include_guard(GLOBAL)

set(ORVALIS_PLUGIN_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ORVALIS_PLUGIN_ENTRY_POINTS OnModLoad __GetModInfo __INeedASpecificGame)
# The page size of 16 KB-page devices; a 4 KB-page device maps such a library too.
set(ORVALIS_PLUGIN_PAGE_SIZE 16384)

function(orvalis_add_plugin target)
    cmake_parse_arguments(PARSE_ARGV 1 PLUGIN "SHARED;RPATH_ORIGIN;DEFINES_ORVALIS"
                          "OUTPUT_NAME;VERSION_SCRIPT" "SOURCES;EXPORTS")
    if(PLUGIN_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "orvalis_add_plugin(${target}): unknown arguments ${PLUGIN_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT PLUGIN_SOURCES)
        message(FATAL_ERROR "orvalis_add_plugin(${target}): no SOURCES")
    endif()
    if(PLUGIN_VERSION_SCRIPT AND PLUGIN_EXPORTS)
        message(FATAL_ERROR "orvalis_add_plugin(${target}): give EXPORTS or VERSION_SCRIPT, not both")
    endif()

    set(kind MODULE)
    if(PLUGIN_SHARED)
        set(kind SHARED)
    endif()
    add_library(${target} ${kind} ${PLUGIN_SOURCES})
    if(PLUGIN_OUTPUT_NAME)
        set_target_properties(${target} PROPERTIES OUTPUT_NAME ${PLUGIN_OUTPUT_NAME})
    endif()

    if(PLUGIN_VERSION_SCRIPT)
        get_filename_component(script ${PLUGIN_VERSION_SCRIPT} ABSOLUTE)
    else()
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
        list(JOIN ORVALIS_PLUGIN_ENTRY_POINTS ";\n    " entries)
        set(named "")
        foreach(name IN LISTS PLUGIN_EXPORTS)
            string(APPEND named "    ${name};\n")
        endforeach()
        file(CONFIGURE OUTPUT ${script} CONTENT
             "/* What ${target} exports: the loader's entry points and the names it gives. */\n{\n  global:\n    ${entries};\n${named}\n  local: *;\n};\n")
    endif()

    set_target_properties(${target} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LINK_DEPENDS ${script}
        SKIP_BUILD_RPATH ON)
    if(PLUGIN_RPATH_ORIGIN)
        set_target_properties(${target} PROPERTIES
            SKIP_BUILD_RPATH OFF BUILD_RPATH "\$ORIGIN" INSTALL_RPATH "\$ORIGIN")
    endif()
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
    target_link_options(${target} PRIVATE
        "LINKER:--version-script=${script}"
        "LINKER:--exclude-libs,ALL"
        # The plug-in's references to its own globals bind to its own definitions, even where
        # another library (the game) exports the same names.
        "LINKER:-Bsymbolic"
        "LINKER:--gc-sections"
        "LINKER:-z,nodelete"
        "LINKER:-z,max-page-size=${ORVALIS_PLUGIN_PAGE_SIZE}")
    # Clang keeps its sanitizer and fuzzer runtimes in the executable: a fuzz build's library
    # finds them only when it is loaded.
    if(NOT ORVALIS_FUZZ)
        target_link_options(${target} PRIVATE "LINKER:--no-undefined")
    endif()
    if(ANDROID)
        target_link_libraries(${target} PRIVATE c++_static)
    else()
        target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
    if(NOT DEFINED ORVALIS_DEBUG_INFO OR ORVALIS_DEBUG_INFO)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-g>)
    endif()

    # Checked before it is stripped and copied, so that a refused plug-in leaves no file.
    if(NOT PLUGIN_DEFINES_ORVALIS)
        _orvalis_plugin_export_check(${target})
    endif()
    _orvalis_plugin_strip(${target})
endfunction()

# Release builds ship stripped; lib<name>.unstripped.so keeps the symbols for crash reports.
function(_orvalis_plugin_strip target)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
        return()
    endif()
    if(NOT CMAKE_STRIP)
        message(FATAL_ERROR "Release build of ${target}: no strip tool found (CMAKE_STRIP)")
    endif()
    set(unstripped
        "$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_PREFIX:${target}>$<TARGET_FILE_BASE_NAME:${target}>.unstripped$<TARGET_FILE_SUFFIX:${target}>")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${unstripped}"
        COMMAND ${CMAKE_STRIP} --strip-unneeded "$<TARGET_FILE:${target}>"
        COMMENT "Stripping ${target}, keeping an unstripped copy"
        VERBATIM)
endfunction()

# The list of Orvalis's exported names comes with the package (OrvalisExports.txt), or from
# Orvalis's own build in its tree.
function(_orvalis_plugin_export_check target)
    if(NOT ORVALIS_EXPORTS_LIST)
        message(FATAL_ERROR "orvalis_add_plugin(${target}): Orvalis's export list is not known: "
                            "find_package(Orvalis CONFIG) first")
    endif()
    if(NOT CMAKE_NM)
        message(FATAL_ERROR "orvalis_add_plugin(${target}): no nm found (CMAKE_NM) to read its exports")
    endif()
    if(TARGET orvalis_exports_list)
        add_dependencies(${target} orvalis_exports_list)
    endif()
    list(JOIN ORVALIS_PLUGIN_ENTRY_POINTS "," entries)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DPLUGIN=$<TARGET_FILE:${target}>"
                -DORVALIS_EXPORTS=${ORVALIS_EXPORTS_LIST} -DENTRY_POINTS=${entries}
                -P ${ORVALIS_PLUGIN_CMAKE_DIR}/OrvalisPluginExports.cmake
        COMMENT "Checking that ${target} exports none of Orvalis's names"
        VERBATIM)
endfunction()
