/*
 * Keeps a fixed table of plug-in handles, paths and image address ranges, searched by handle or by
 * address without allocating. Adding an entry asks the dynamic linker for the image's link_map,
 * then walks the loaded images to measure its load segments. Searches look only at entries below
 * g_count, so an entry is filled before the count rises, and the count drops before removal moves
 * an entry. A writer loads and stores the count in separate steps, so callers must not add or
 * remove at the same time.
 */
#include "started_plugins.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstring>

namespace zarn_loader {
namespace {

constexpr int kMostPlugins = 64;
constexpr std::size_t kLongestPath = 512;

struct StartedPlugin {
    void* handle = nullptr;
    std::uintptr_t begin = 0;  // the image's load segments, first byte to last
    std::uintptr_t end = 0;
    char path[kLongestPath] = {};
};

StartedPlugin g_plugins[kMostPlugins];
// How many entries of g_plugins a signal handler may read; entries are filled before it grows.
std::atomic<int> g_count{0};

struct ImageSearch {
    const char* name;
    std::uintptr_t bias;
    std::uintptr_t begin;
    std::uintptr_t end;
};

// Matches on load bias and name together, then widens [begin, end) over the load segments; a begin
// of 0 means none seen yet. With bias 0x7000, segments at 0 (size 0x1000) and 0x2000 (size 0x500)
// give 0x7000 to 0x9500. Returning 1 stops dl_iterate_phdr.
int FindImage(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<ImageSearch*>(data);
    if (info->dlpi_addr != search->bias || info->dlpi_name == nullptr ||
        std::strcmp(info->dlpi_name, search->name) != 0) {
        return 0;
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t end = begin + segment.p_memsz;
        search->begin = search->begin == 0 || begin < search->begin ? begin : search->begin;
        search->end = end > search->end ? end : search->end;
    }
    return 1;
}

}  // namespace

const char* StartedPluginPath(void* handle) {
    for (int i = 0; i < g_count.load(); ++i) {
        if (g_plugins[i].handle == handle) {
            // The pointer leads into the table, so a later removal can change the text behind it.
            return g_plugins[i].path;
        }
    }
    return nullptr;
}

void AddStartedPlugin(void* handle, const std::string& path) {
    const int count = g_count.load();
    if (count == kMostPlugins) {
        return;  // more than any run starts: the last ones go unnamed in a crash report
    }
    StartedPlugin& plugin = g_plugins[count];
    plugin = {};
    plugin.handle = handle;
    std::strncpy(plugin.path, path.c_str(), kLongestPath - 1);
    link_map* image = nullptr;
    // If the image is not found, begin and end stay 0 and no address matches the entry; it can
    // still be found by handle.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &image) == 0 && image != nullptr) {
        ImageSearch search{image->l_name, image->l_addr, 0, 0};
        dl_iterate_phdr(FindImage, &search);
        plugin.begin = search.begin;
        plugin.end = search.end;
    }
    g_count.store(count + 1);
}

void RemoveStartedPlugin(void* handle) {
    const int count = g_count.load();
    for (int i = 0; i < count; ++i) {
        if (g_plugins[i].handle == handle) {
            // A crash report may read the table at any moment: shrink it first.
            g_count.store(count - 1);
            if (i != count - 1) {
                g_plugins[i] = g_plugins[count - 1];
            }
            return;
        }
    }
}

const char* StartedPluginAt(std::uintptr_t address) {
    const int count = g_count.load();
    for (int i = 0; i < count; ++i) {
        if (address >= g_plugins[i].begin && address < g_plugins[i].end) {
            return g_plugins[i].path;
        }
    }
    return nullptr;
}

}  // namespace zarn_loader
