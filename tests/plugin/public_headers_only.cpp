// Built into the second plug-in with its include path: the library's own sources must not
// be reachable from it, only include/orvalis/.
#if __has_include("host/host_globals.h") || __has_include("zarn/service_lookup.h")
#error "the second plug-in must be built against include/orvalis/ alone"
#endif
