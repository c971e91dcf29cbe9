# include/orvalis/version.h from the project version, which is stated only in project().
# The identity's text leaves out a patch number of 0: 1.4.0 says "1.4", as it always has.
if(PROJECT_VERSION_PATCH EQUAL 0)
    set(ORVALIS_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
else()
    set(ORVALIS_VERSION_TEXT "${PROJECT_VERSION}")
endif()

set(ORVALIS_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/include/orvalis/version.h.in
               ${ORVALIS_GENERATED_INCLUDE_DIR}/orvalis/version.h @ONLY)
