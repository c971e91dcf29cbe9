// A frame allocates nothing: the built plug-in, loaded by the stand-in loader into a
// process with the stand-in game, runs frames of a full world while every call into the
// heap is counted. The stand-in records every call into a log that has grown to size in
// warm-up frames beforehand, so the counted frames may not allocate at all.
#include "full_world.h"
#include "heap_counter.h"
#include "karvo_world.h"
#include "temporary_folder.h"
#include "zarn_loader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct Config;
struct ConfigEntry;

namespace {

constexpr const char* kGamePackage = "com.karvo.game";
constexpr int kCountedFrames = 16;
constexpr int kWarmUpRounds = 3;  // the counted frames' clocks, three times over

// Every switch the frame looks at, on.
constexpr const char* kSettings =
    "[Settings]\n"
    "DoBBoxCorona = 1\n"
    "DoMoneyGlowing = 1\n"
    "DoCollectiblesGlowing = 1\n"
    "DisableInCutscene = 1\n"
    "EmitLight = 1\n"
    "RandomPickupsGlowing = 1\n";

// Clocks 531 ms apart walk every blink step and pulse phase of every object.
std::uint32_t ClockOfFrame(int frame) {
    return 100000u + static_cast<std::uint32_t>(frame) * 531u;
}

struct CodeRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// The executable segments of the loaded object whose load address is `base`.
CodeRange CodeOf(const void* base) {
    CodeRange range{};
    struct Search {
        std::uintptr_t base;
        CodeRange* range;
    } search{reinterpret_cast<std::uintptr_t>(base), &range};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_addr != s->base) {
                return 0;
            }
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) {
                    continue;
                }
                const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                const std::uintptr_t end = begin + segment.p_memsz;
                if (s->range->begin == 0 || begin < s->range->begin) {
                    s->range->begin = begin;
                }
                if (end > s->range->end) {
                    s->range->end = end;
                }
            }
            return 1;
        },
        &search);
    return range;
}

template <typename T>
T* Export(void* handle, const char* name) {
    return static_cast<T*>(dlsym(handle, name));
}

// What the count relies on: the plug-in's own allocations, made through its private C++
// runtime, reach this program's malloc. Binding an entry puts one on the heap.
long PlugInAllocationsOfABind(void* plugIn) {
    Dl_info info{};
    if (dladdr(dlsym(plugIn, "OnModLoad"), &info) == 0) {
        return -1;
    }
    const CodeRange code = CodeOf(info.dli_fbase);
    WatchCallers(code.begin, code.end);
    Config* store = *Export<Config*>(plugIn, "cfg");
    // A member function takes its object as its first argument (the Itanium C++ ABI).
    using BindInt = ConfigEntry* (*)(Config*, const char*, int, const char*);
    const auto bind = reinterpret_cast<BindInt>(dlsym(plugIn, "_ZN6Config4BindEPKciS1_"));
    if (bind == nullptr) {
        return -1;
    }
    StartCounting();
    ConfigEntry* entry = bind(store, "AllocationProbe", 1, "Settings");
    const HeapCounts counts = StopCounting();
    return entry != nullptr ? counts.fromRange : -1;
}

class FrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.Path().empty());
        zarn_loader::SetConfigDirectory(folder_.Path());
        std::ofstream(zarn_loader::ConfigFilePath("Orvalis")) << kSettings;
    }

    TemporaryFolder folder_;
};

TEST_F(FrameAllocationTest, FramesOfAFullWorldAllocateNothing) {
    const FullWorld world = BuildFullWorld();
    const zarn_loader::ModLoadResult loaded =
        zarn_loader::LoadMod(ORVALIS_LIBRARY_PATH, kGamePackage);
    ASSERT_EQ(loaded.status, zarn_loader::ModLoadStatus::kLoaded) << loaded.error;
    ASSERT_TRUE(*Export<bool>(loaded.handle, "bDoBBoxCorona"));
    ASSERT_TRUE(*Export<bool>(loaded.handle, "bEmitLight"));
    ASSERT_GE(PlugInAllocationsOfABind(loaded.handle), 1)
        << "the plug-in's allocations do not reach the counter";

    for (int round = 0; round < kWarmUpRounds; ++round) {
        for (int frame = 0; frame < kCountedFrames; ++frame) {
            karvo::SetClock(ClockOfFrame(frame));
            karvo::RunFrame();
        }
    }
    karvo::ClearCalls();  // keeps the log's room
    const std::size_t room = karvo::Calls().capacity();

    HeapCounts counted;
    for (int frame = 0; frame < kCountedFrames; ++frame) {
        karvo::SetClock(ClockOfFrame(frame));
        StartCounting();
        karvo::RunFrame();
        const HeapCounts counts = StopCounting();
        counted.allocations += counts.allocations;
        counted.frees += counts.frees;
    }
    const std::vector<karvo::HostCall> calls = karvo::Calls();
    ASSERT_LE(calls.size(), room) << "the stand-in's log grew during the counted frames";
    EXPECT_EQ(counted.allocations, 0);
    EXPECT_EQ(counted.frees, 0);

    // The frames did glow every kind: corona rows along the models, lights, transformed
    // points, and a corona for every collectible, money pickup and centred icon.
    std::set<unsigned long long> coronaIds;
    int lights = 0;
    int transforms = 0;
    int shadows = 0;
    for (const karvo::HostCall& call : calls) {
        if (const auto* corona = std::get_if<karvo::RegisterCoronaCall>(&call.details)) {
            coronaIds.insert(corona->id);
        }
        lights += std::holds_alternative<karvo::AddLightCall>(call.details) ? 1 : 0;
        transforms += std::holds_alternative<karvo::TransformPointCall>(call.details) ? 1 : 0;
        shadows += std::holds_alternative<karvo::StoreStaticShadowCall>(call.details) ? 1 : 0;
    }
    EXPECT_GT(lights, 0);
    EXPECT_GT(transforms, 0);
    EXPECT_GT(shadows, 0);
    const auto idOf = [](const karvo::Object* object) {
        return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
    };
    for (const auto* group : {&world.collectibles, &world.money}) {
        for (const karvo::Object* object : *group) {
            EXPECT_TRUE(coronaIds.count(idOf(object)) == 1) << "no pulsing corona";
        }
    }
    for (const karvo::Object* object : world.centred) {
        EXPECT_TRUE(coronaIds.count(idOf(object) + 9) == 1) << "no centred corona";
    }
    for (const karvo::Object* object : world.coloured) {
        EXPECT_TRUE(coronaIds.count(idOf(object) + 11) == 1) << "no extent corona";
    }
}

}  // namespace
