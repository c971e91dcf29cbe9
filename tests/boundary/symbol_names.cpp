/*
 * Spells a symbol in two steps, demangling first and unifying va_list second, since the patterns
 * replaced occur only in demangled text.
 */
#include "symbol_names.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

void ReplaceAll(std::string* text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern
    // cannot loop forever.
    for (std::size_t at = text->find(from); at != std::string::npos;
         at = text->find(from, at + to.size())) {
        text->replace(at, from.size(), to);
    }
}

}  // namespace

std::string DemangledName(const std::string& name) {
    if (name.rfind("_Z", 0) != 0) return name;
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    // A name that starts with _Z but does not demangle comes back as it was.
    return status == 0 && demangled != nullptr ? std::string(demangled.get()) : name;
}

std::string WithPortableVaList(std::string name) {
    ReplaceAll(&name, "__va_list_tag*", "va_list");
    ReplaceAll(&name, "std::__va_list", "va_list");
    return name;
}

std::string InterfaceSpelling(const std::string& name) {
    return WithPortableVaList(DemangledName(name));
}
