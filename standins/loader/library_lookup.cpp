/*
 * Answers whether a library is in the process, either with its load address or with a dlopen
 * handle, without loading anything. The address search compares file names without their folders;
 * the handle search leaves the matching to dlopen.
 */
#include "library_lookup.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace zarn_loader {
namespace {

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

struct Search {
    const char* baseName;
    std::uintptr_t base;
};

// Returning 0 lets dl_iterate_phdr go on to the next library, and 1 ends the walk, so the first
// match wins.
int MatchLibrary(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') {
        return 0;  // the program itself, or the vDSO
    }
    if (std::strcmp(BaseName(info->dlpi_name), search->baseName) != 0) {
        return 0;
    }
    search->base = static_cast<std::uintptr_t>(info->dlpi_addr);
    return 1;
}

}  // namespace

std::uintptr_t LoadedLibraryBase(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') {
        return 0;
    }
    Search search{BaseName(fileName), 0};
    dl_iterate_phdr(MatchLibrary, &search);
    return search.base;
}

void* LoadedLibraryHandle(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') {
        return nullptr;
    }
    // RTLD_NOLOAD gives null for a library that is not loaded. A handle that is found counts as
    // one more reference, which dlclose gives back.
    return dlopen(fileName, RTLD_NOW | RTLD_NOLOAD);
}

}  // namespace zarn_loader
