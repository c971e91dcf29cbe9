// The checker's own rules, on names of every target (each target only shows its own).
#include "runtime_libraries.h"
#include "symbol_names.h"

#include <gtest/gtest.h>

namespace {

struct SpellingCase {
    const char* name;
    const char* symbol;
    const char* spelling;
};

// The two va_list rows carry different mangled types, a pointer to __va_list_tag on x86-64 and
// std::__va_list on AArch64, yet expect one spelling, so a single interface list can serve both
// targets. The last row fixes the fallback: a name that cannot be demangled comes back as it went
// in.
const SpellingCase kSpellingCases[] = {
    {"c_linkage_unchanged", "OnModLoad", "OnModLoad"},
    {"x86_64_va_list", "_ZN6Logger6PrintVE8eLogPrioPKcP13__va_list_tag",
     "Logger::PrintV(eLogPrio, char const*, va_list)"},
    {"aarch64_va_list", "_ZN6Logger6PrintVE8eLogPrioPKcSt9__va_list",
     "Logger::PrintV(eLogPrio, char const*, va_list)"},
    {"namespace_variable", "_ZN12PickupColors7DefaultE", "PickupColors::Default"},
    {"not_demangleable_unchanged", "_Zgarbage", "_Zgarbage"},
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case is printed as the
// raw bytes of three pointers.
void PrintTo(const SpellingCase& spelling, std::ostream* out) {
    *out << spelling.name;
}

class InterfaceSpellingTest : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(InterfaceSpellingTest, MatchesTheListsForm) {
    EXPECT_EQ(InterfaceSpelling(GetParam().symbol), GetParam().spelling);
}

INSTANTIATE_TEST_SUITE_P(Names, InterfaceSpellingTest, ::testing::ValuesIn(kSpellingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LibraryCase {
    const char* soname;
    bool allowed;
};

TEST(AllowedRuntimeLibraries, AreTheSystemOnesOfEveryTarget) {
    // The refused names include near misses: libc.something.so starts like libc.so, and
    // liblogger.so like liblog.so, so matching on the bare stem would fail here.
    const LibraryCase cases[] = {
        {"libc.so.6", true},
        {"libm.so.6", true},
        {"liblog.so.0", true},
        {"ld-linux-x86-64.so.2", true},
        {"ld-linux-aarch64.so.1", true},
        {"libc.so", true},
        {"libdl.so", true},
        {"liblog.so", true},
        {"libstdc++.so.6", false},
        {"libc++_shared.so", false},
        {"libgcc_s.so.1", false},
        {"libcrypt.so.1", false},
        {"libc.something.so", false},
        {"liblogger.so", false},
    };
    for (const LibraryCase& library : cases) {
        EXPECT_EQ(IsAllowedRuntimeLibrary(library.soname), library.allowed) << library.soname;
    }
}

}  // namespace
