// stb_sprintf, compiled in and exported with C linkage for other plug-ins. Its header
// declares the functions without a visibility, so give them the default one here.
#define STB_SPRINTF_IMPLEMENTATION
#define STB_SPRINTF_NOUNALIGNED  // no unaligned loads: the sanitizer build rejects them

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC visibility push(default)
#include <stb/stb_sprintf.h>
#pragma GCC visibility pop
#pragma GCC diagnostic pop
