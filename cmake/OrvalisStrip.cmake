# A Release build ships its shared library stripped and keeps an unstripped copy beside it
# (lib<name>.unstripped.so) for symbolising crash reports.
function(orvalis_strip_release target)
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
