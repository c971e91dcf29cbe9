// The configuration store over fuzzed texts: every typed read, every binding and the
// colour parser, on a fresh store whose service answers every key with the fuzzed text.
//
// Input: lines. The first is the section and the second the key (both may be longer
// than an entry keeps); every further line is in turn the text the service gives, an
// empty line an absent key. The defaults come from a table of extreme values, a row per
// line, and the text default is the line before. Lines after the first kMaxValueLines
// values are ignored: they would only repeat what one line already does.
#include <orvalis/colour.h>
#include <orvalis/config.h>

#include "fuzz_check.h"
#include "fuzzed_zarn.h"
#include "input_lines.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using fuzz::Require;

constexpr std::size_t kFirstValueLine = 2;
constexpr std::size_t kMaxValueLines = 16;
constexpr const char* kStoreName = "Fuzz";

struct Defaults {
    int whole;
    float fraction;
    bool flag;
    rgba_t colour;
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

const Defaults kDefaults[] = {
    {0, 0.0f, false, 0x00000000u},
    {128, 1.5f, true, 0xFFFFFFFFu},
    {INT_MIN, -std::numeric_limits<float>::max(), false, 0x12345678u},
    {INT_MAX, std::numeric_limits<float>::max(), true, 0x80FF0001u},
    {-1, std::numeric_limits<float>::quiet_NaN(), true, 0xFF000000u},
    {256, kInfinity, false, 0x000000FFu},
    {-256, -kInfinity, true, 0x7F7F7F7Fu},
    {7, 1e20f, false, 0x00FFFFFFu},
    {-7, std::numeric_limits<float>::denorm_min(), true, 0xFE01FE01u},
};

template <std::size_t FieldSize>
bool Terminated(const char (&field)[FieldSize]) {
    return std::memchr(field, '\0', FieldSize) != nullptr;
}

void CheckEntry(const ConfigEntry& entry, const Config& store) {
    Require(entry.pOwner == &store, "an entry belongs to the store that made it");
    Require(Terminated(entry.szSection) && Terminated(entry.szKey),
            "an entry's section and key end within their fields");
    Require(Terminated(entry.szValue) && Terminated(entry.szDefaultValue),
            "an entry's value and default end within their fields");
}

// Each size gets a heap block of exactly that size, so a write past it is a report.
void CheckGetString(ConfigEntry& entry) {
    for (const std::size_t size : {0u, 1u, 2u, 17u, 383u, 384u, 400u}) {
        auto buffer = std::make_unique<char[]>(size + 1);
        buffer[size] = 'x';
        entry.GetString(buffer.get(), size);
        Require(buffer[size] == 'x', "GetString writes nothing beyond the size it is given");
        if (size > 0) {
            Require(std::memchr(buffer.get(), '\0', size) != nullptr,
                    "GetString leaves the buffer terminated");
        }
    }
}

// The setters on the values the fuzzed text read as: extreme floats, NaN and infinities.
void ExerciseSetters(ConfigEntry& entry) {
    const rgba_t parsed = entry.ParseColor();
    entry.SetFloat(-entry.fFloatValue);
    entry.SetFloat(entry.fFloatValue * 3.0f);
    entry.SetInt(~entry.nIntValue);
    entry.SetBool(entry.nIntValue == 0);
    entry.SetColor(parsed, true);
    entry.ParseColor();
    entry.SetColor(parsed, false);
    Require(entry.ParseColor() == parsed, "a colour written in whole numbers reads back as itself");
    CheckGetString(entry);
}

// Bound entries are never freed by the store; the caller may, and here must, or every run
// would look like a leak.
void ExerciseBinding(ConfigEntry* entry, const Config& store, const char* text) {
    Require(entry != nullptr, "a constructed store binds");
    Require(Config::pLastEntry == entry, "pLastEntry is the latest binding");
    CheckEntry(*entry, store);
    entry->ParseColor();
    entry->SetString(text);
    ExerciseSetters(*entry);
    CheckEntry(*entry, store);
    delete entry;
    Config::pLastEntry = nullptr;
}

void ReadEveryType(Config& store, const char* section, const char* key, const char* text,
                   const char* defaultText, const Defaults& defaults) {
    fuzzed_zarn::SetAnswer(text);
    const bool absent = text[0] == '\0';

    const char* found = store.GetString(key, defaultText, section);
    Require(found == (absent ? defaultText : text),
            "GetString gives the service's text, or the default's own pointer when absent");
    const int whole = store.GetInt(key, defaults.whole, section);
    const float fraction = store.GetFloat(key, defaults.fraction, section);
    const bool flag = store.GetBool(key, defaults.flag, section);
    const rgba_t colour = store.GetColor(key, defaults.colour, section);
    if (absent) {
        Require(whole == defaults.whole, "GetInt of an absent key gives the default");
        Require(std::bit_cast<std::uint32_t>(fraction) ==
                    std::bit_cast<std::uint32_t>(defaults.fraction),
                "GetFloat of an absent key gives the default");
        Require(flag == defaults.flag, "GetBool of an absent key gives the default");
        Require(colour == defaults.colour, "GetColor of an absent key gives the default");
    }
}

void BindEveryType(Config& store, const char* section, const char* key, const char* text,
                   const char* defaultText, const Defaults& defaults) {
    fuzzed_zarn::SetAnswer(text);
    ExerciseBinding(store.Bind(key, defaultText, section), store, text);
    ExerciseBinding(store.Bind(key, defaults.whole, section), store, text);
    ExerciseBinding(store.Bind(key, defaults.fraction, section), store, text);
    ExerciseBinding(store.Bind(key, defaults.flag, section), store, text);

    ConfigEntry* colourEntry = store.Bind(key, defaults.colour, section);
    Require(colourEntry != nullptr, "a constructed store binds");
    if (text[0] == '\0') {
        Require(colourEntry->ParseColor() == defaults.colour,
                "a bound colour's default text reads back as the default");
    }
    ExerciseBinding(colourEntry, store, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InputLines lines(data, size);
    const char* section = lines.Line(0);
    const char* key = lines.Line(1);

    Config store(kStoreName);
    Require(store.bInitialized, "a store over a present service is initialised");
    const std::size_t endLine = std::min(lines.Count(), kFirstValueLine + kMaxValueLines);
    for (std::size_t line = kFirstValueLine; line < endLine; ++line) {
        const char* text = lines.Line(line);
        const char* defaultText = lines.Line(line - 1);
        const Defaults& defaults = kDefaults[line % std::size(kDefaults)];
        ReadEveryType(store, section, key, text, defaultText, defaults);
        BindEveryType(store, section, key, text, defaultText, defaults);
    }
    store.Init();
    store.Save();
    fuzzed_zarn::SetAnswer("");
    return 0;
}
