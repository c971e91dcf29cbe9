# The Android log library: the NDK's own on Android, Debian's android-liblog elsewhere.
# Debian keeps it off the default library path, so it is linked with a run path.
add_library(orvalis_android_log INTERFACE)

if(ANDROID)
    target_link_libraries(orvalis_android_log INTERFACE log)
else()
    if(NOT CMAKE_LIBRARY_ARCHITECTURE)
        message(FATAL_ERROR "Cannot tell the multiarch triplet; set CMAKE_LIBRARY_ARCHITECTURE")
    endif()
    set(ORVALIS_LOG_DIR "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android")
    find_path(ORVALIS_LOG_INCLUDE_DIR android/log.h PATHS /usr/include/android NO_CMAKE_FIND_ROOT_PATH
              REQUIRED)
    find_library(ORVALIS_LOG_LIBRARY log PATHS ${ORVALIS_LOG_DIR} NO_DEFAULT_PATH
                 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    target_include_directories(orvalis_android_log INTERFACE ${ORVALIS_LOG_INCLUDE_DIR})
    target_link_libraries(orvalis_android_log INTERFACE ${ORVALIS_LOG_LIBRARY})
    target_link_options(orvalis_android_log INTERFACE "LINKER:-rpath,${ORVALIS_LOG_DIR}")
endif()
