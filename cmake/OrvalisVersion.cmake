# include/orvalis/version.h is a committed file, so the headers compile from the tree as they
# are; the project version is stated in project(), and the configure step stops when the two
# differ. The identity's text leaves out a patch number of 0: 1.4.0 says "1.4".
if(PROJECT_VERSION_PATCH EQUAL 0)
    set(ORVALIS_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
else()
    set(ORVALIS_VERSION_TEXT "${PROJECT_VERSION}")
endif()

set(ORVALIS_VERSION_HEADER ${PROJECT_SOURCE_DIR}/include/orvalis/version.h)
if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVALIS_VERSION_HEADER})
endif()
file(READ ${ORVALIS_VERSION_HEADER} orvalis_version_header)
foreach(part MAJOR MINOR PATCH)
    string(REGEX MATCH "#define ORVALIS_VERSION_${part} ([0-9]+)" found "${orvalis_version_header}")
    if(NOT CMAKE_MATCH_1 STREQUAL "${PROJECT_VERSION_${part}}")
        message(FATAL_ERROR "include/orvalis/version.h gives ORVALIS_VERSION_${part} "
                            "'${CMAKE_MATCH_1}', the project ${PROJECT_VERSION_${part}}: "
                            "make the header say ${PROJECT_VERSION}")
    endif()
endforeach()
string(REGEX MATCH "#define ORVALIS_VERSION_TEXT \"([^\"]*)\"" found "${orvalis_version_header}")
if(NOT CMAKE_MATCH_1 STREQUAL ORVALIS_VERSION_TEXT)
    message(FATAL_ERROR "include/orvalis/version.h gives ORVALIS_VERSION_TEXT "
                        "\"${CMAKE_MATCH_1}\", the project \"${ORVALIS_VERSION_TEXT}\"")
endif()
