/*
 * Asks the dynamic linker which symbol covers an address and turns the answer into a name, first
 * byte and size. An answer that is no function, has no size or does not reach the address gives
 * nothing.
 */
#include "function_extent.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>

namespace zarn_loader {
namespace {

std::string Demangled(const char* symbol) {
    int status = 0;
    char* text = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    // Copied before the buffer is freed; a symbol that cannot be demangled keeps its raw name.
    std::string name = status == 0 && text != nullptr ? text : symbol;
    std::free(text);
    return name;
}

}  // namespace

std::optional<FunctionExtent> FunctionAt(std::uintptr_t address) {
    Dl_info info{};
    void* entry = nullptr;
    // RTLD_DL_SYMENT also yields the ELF symbol, which holds the type and size that Dl_info lacks.
    const int found = dladdr1(reinterpret_cast<void*>(address), &info, &entry, RTLD_DL_SYMENT);
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    if (found == 0 || symbol == nullptr || info.dli_sname == nullptr || info.dli_saddr == nullptr ||
        ELF64_ST_TYPE(symbol->st_info) != STT_FUNC || symbol->st_size == 0) {
        return std::nullopt;
    }
    FunctionExtent function;
    function.name = Demangled(info.dli_sname);
    function.begin = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    function.size = static_cast<std::size_t>(symbol->st_size);
    if (address < function.begin || address >= function.begin + function.size) {
        return std::nullopt;
    }
    return function;
}

}  // namespace zarn_loader
