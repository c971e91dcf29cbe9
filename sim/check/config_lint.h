// What the settings check finds in the text of a configuration file beside the settings'
// values: keys Orvalis does not read, repeated sections and keys, lines the loader does
// not understand, section headers without their closing bracket, and a file that is not
// UTF-8.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// One "key = value" line.
struct KeyLine {
    int line;
    std::string section;
    std::string key;
    std::string value;  // trimmed
};

enum class UnknownKind { kTypo, kWrongSection, kCaseDiffers };

struct UnknownKey {
    KeyLine at;
    UnknownKind kind;
    std::string suggestedSection;
    std::string suggestedKey;
};

// A section Orvalis does not read whose name is a slip of one it does ([Colours],
// [settings]): one finding for all its keys that the rename would have read.
struct MisspeltSection {
    int line;  // its first header
    std::string section;
    std::string suggestedSection;
    int keys;  // keys in it that are keys of the suggested section
};

struct RepeatedSection {
    std::string section;
    std::vector<int> lines;
};

struct RepeatedKey {
    std::string section;
    std::string key;
    std::vector<int> lines;
    int winningLine;
};

struct TextLine {
    int line;
    std::string text;
};

struct EncodingProblem {
    std::string what;  // "a UTF-16 (little-endian) byte-order mark", ...
    int line;          // 0 when it is the whole file's
};

struct ConfigLint {
    std::vector<KeyLine> keys;            // every key line, in the file's order
    std::vector<UnknownKey> unknownKeys;  // those of a misspelt section not among them
    std::vector<MisspeltSection> misspeltSections;
    std::vector<RepeatedSection> repeatedSections;
    std::vector<RepeatedKey> repeatedKeys;
    std::vector<TextLine> strayLines;
    std::vector<TextLine> unclosedHeaders;
    std::optional<EncodingProblem> encoding;

    std::size_t FindingCount() const;
    // Key lines Orvalis does not read: the unknown keys and those of misspelt sections.
    std::size_t IgnoredKeyCount() const;
};

// The loader hands one text per key; `given` says which text it handed for a section and
// key (null: none), so that a repeated key names the line that won.
using GivenText =
    std::function<std::optional<std::string>(const std::string& section, const std::string& key)>;
ConfigLint LintConfig(const std::string& fileText, const GivenText& given);

const char* UnknownKindText(UnknownKind kind);

}  // namespace sim
