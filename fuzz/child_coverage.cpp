#include "child_coverage.h"

#include "elf_file.h"
#include "fuzz_check.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace fuzz {
namespace {

constexpr std::size_t kPageSize = 4096;
// Room for the counters of every edge of the plug-in, with a wide margin.
constexpr std::size_t kExtraCounterBytes = 16 * kPageSize;
// The section where -fsanitize-coverage=inline-8bit-counters puts a module's counters.
constexpr const char* kCounterSection = "__sancov_cntrs";

// libFuzzer finds these through the section's start and stop symbols. Whole pages, so
// that sharing them shares nothing else.
alignas(kPageSize) __attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t
    g_extraCounters[kExtraCounterBytes];

struct Prepared {
    std::string libraryPath;
    std::uintptr_t sectionAddress = 0;  // as linked, before the load address is added
    std::size_t sectionSize = 0;
};

Prepared g_prepared;

// The counter section's address and size as the file lays them out.
void FindCounterSection(const std::string& path) {
    std::string error;
    const std::unique_ptr<ElfFile> file = ElfFile::Open(path, &error);
    Require(file != nullptr, "the plug-in is a 64-bit ELF file");
    const std::optional<ElfSection> section = file->Section(kCounterSection);
    Require(section.has_value(),
            "the plug-in carries coverage counters (built with -fsanitize=fuzzer-no-link)");
    g_prepared.sectionAddress = section->address;
    g_prepared.sectionSize = section->size;
}

// Replaces the counters' private pages with shared ones of the same content.
void ShareExtraCounters() {
    void* shared = mmap(nullptr, kExtraCounterBytes, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    Require(shared != MAP_FAILED, "shared pages for the extra counters");
    std::memcpy(shared, g_extraCounters, kExtraCounterBytes);
    void* moved = mremap(shared, kExtraCounterBytes, kExtraCounterBytes,
                         MREMAP_MAYMOVE | MREMAP_FIXED, g_extraCounters);
    Require(moved == g_extraCounters, "the extra counters move onto shared pages");
}

}  // namespace

void PrepareChildCoverage(const char* libraryPath) {
    g_prepared.libraryPath = libraryPath;
    FindCounterSection(g_prepared.libraryPath);
    Require(g_prepared.sectionSize <= kExtraCounterBytes,
            "the plug-in's counters fit the extra counters");
    ShareExtraCounters();
}

void HandBackChildCoverage() {
    void* handle = dlopen(g_prepared.libraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    Require(handle != nullptr, "the plug-in is loaded in the child");
    link_map* map = nullptr;
    Require(dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr,
            "the plug-in's load address is known");
    const auto* counters =
        reinterpret_cast<const std::uint8_t*>(map->l_addr + g_prepared.sectionAddress);
    std::memcpy(g_extraCounters, counters, g_prepared.sectionSize);
}

}  // namespace fuzz
