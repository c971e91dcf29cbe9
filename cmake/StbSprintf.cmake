# stb_sprintf.h from Debian's libstb-dev. The build machine's header folder is never put
# on the include path as a whole (on Android it would shadow the NDK's C library): a
# folder holding only a link named stb to Debian's stb folder stands in for it.
find_path(ORVALIS_STB_DIR stb_sprintf.h PATHS /usr/include/stb NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT ORVALIS_STB_DIR)
    message(FATAL_ERROR "stb_sprintf.h not found: install Debian's libstb-dev, "
                        "or set ORVALIS_STB_DIR to the folder that holds it")
endif()
set(ORVALIS_STB_INCLUDE_DIR ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${ORVALIS_STB_INCLUDE_DIR})
file(CREATE_LINK ${ORVALIS_STB_DIR} ${ORVALIS_STB_INCLUDE_DIR}/stb SYMBOLIC)
