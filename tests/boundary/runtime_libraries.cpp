/*
 * Compares a library name by its stem up to ".so", so that versioned names pass, and refuses
 * whatever is neither listed nor the glibc dynamic linker.
 */
#include "runtime_libraries.h"

#include <array>
#include <string_view>

bool IsAllowedRuntimeLibrary(const std::string& soname) {
    static constexpr std::array<std::string_view, 4> kAllowed = {"libc.so", "libm.so", "libdl.so",
                                                                 "liblog.so"};
    // glibc names its dynamic linker ld-linux-<arch>.so.<n>; Android's is reached through libdl.
    if (soname.rfind("ld-linux-", 0) == 0) return true;
    const std::size_t so = soname.find(".so");
    if (so == std::string::npos) return false;
    const std::string_view suffix = std::string_view(soname).substr(so + 3);
    // "libm.so.6" leaves the suffix ".6" and goes on to the list; "libc.sox" leaves "x" and is
    // refused.
    if (!suffix.empty() && suffix.front() != '.') return false;
    const std::string_view stem = std::string_view(soname).substr(0, so + 3);
    for (std::string_view allowed : kAllowed) {
        if (stem == allowed) return true;
    }
    return false;
}
