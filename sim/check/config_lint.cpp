/*
 * Lints the text of a settings file: its encoding, its sections and keys, and its stray lines.
 * LintConfig checks the encoding first, then ScanLine takes one trimmed line at a time and gathers
 * keys and headers in a LineScan, with the current section carried from line to line. The later
 * steps need the complete scan and run in order: unknown keys are found, those under a misspelt
 * section are regrouped, and repeats are collected last. Lines are numbered from 1.
 */
#include "config_lint.h"

#include "settings_store.h"

#include <orvalis/settings_table.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <string_view>

namespace sim {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct Mark {
    // Two of the marks hold NUL bytes, at which a plain literal would end, so they are given a
    // length of 4.
    std::string_view bytes;
    const char* what;
};

// The longer marks first: UTF-32 little-endian begins as UTF-16 little-endian does.
constexpr Mark kForeignMarks[] = {
    {std::string_view("\xFF\xFE\0\0", 4), "a UTF-32 (little-endian) byte-order mark"},
    {std::string_view("\0\0\xFE\xFF", 4), "a UTF-32 (big-endian) byte-order mark"},
    {"\xFF\xFE", "a UTF-16 (little-endian) byte-order mark"},
    {"\xFE\xFF", "a UTF-16 (big-endian) byte-order mark"},
};

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\f\v");
    if (first == std::string_view::npos) {
        return "";
    }
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\f\v") - first + 1));
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int LineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::optional<EncodingProblem> FindEncodingProblem(std::string_view text) {
    for (const Mark& mark : kForeignMarks) {
        if (text.starts_with(mark.bytes)) {
            return EncodingProblem{mark.what, 0};
        }
    }
    for (std::size_t at = 0; at < text.size();) {
        // NUL is valid UTF-8 by itself, so it needs a test of its own.
        if (text[at] == '\0') {
            return EncodingProblem{"a NUL byte", LineAt(text, at)};
        }
        const std::size_t length = zarn_loader::Utf8SequenceLength(text, at);
        // A length of 0 must end the loop, since at would stand still on it.
        if (length == 0) {
            return EncodingProblem{"bytes that do not decode as UTF-8", LineAt(text, at)};
        }
        at += length;
    }
    return std::nullopt;
}

bool IsKnown(const std::string& section, const std::string& key) {
    return std::any_of(orvalis::kSettings.begin(), orvalis::kSettings.end(),
                       [&](const auto& s) { return section == s.section && key == s.key; });
}

// Counts the single-byte insertions, deletions and replacements that turn a into b, keeping one
// row of the usual table. A swap of two letters costs 2.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Finds the nearest setting with no limit on the distance, so an utterly strange key still gets a
// suggestion. On a tie the earlier entry of kSettings stays.
UnknownKey Suggest(const KeyLine& at) {
    const std::string key = Lower(at.key);
    const orvalis::SettingDescription* nearest = &orvalis::kSettings[0];
    std::size_t best = SIZE_MAX;
    for (const auto& setting : orvalis::kSettings) {
        // Doubling the distance leaves room for the section as tie-break: one edit away in another
        // section scores 3, behind one edit in the same section at 2 but ahead of two edits there
        // at 4.
        std::size_t distance = EditDistance(key, Lower(setting.key));
        // Of two keys as near, the one in the line's own section.
        distance = distance * 2 + (Lower(at.section) == Lower(setting.section) ? 0 : 1);
        if (distance < best) {
            best = distance;
            nearest = &setting;
        }
    }
    // A key spelt right but under another section is misplaced; key and section that differ in
    // case alone, such as [settings] for [Settings], are a matter of case; what is left is a typo.
    UnknownKind kind = UnknownKind::kTypo;
    if (at.key == nearest->key && at.section != nearest->section &&
        Lower(at.section) != Lower(nearest->section)) {
        kind = UnknownKind::kWrongSection;
    } else if (Lower(at.key) == Lower(nearest->key) &&
               Lower(at.section) == Lower(nearest->section)) {
        kind = UnknownKind::kCaseDiffers;
    } else if (Lower(at.key) == Lower(nearest->key)) {
        kind = UnknownKind::kWrongSection;
    }
    return UnknownKey{at, kind, nearest->section, nearest->key};
}

// Names this near one of Orvalis's sections are a slip of it, not a section of their own.
constexpr std::size_t kSectionSlip = 2;
constexpr std::array<std::string_view, 3> kSections = {"Settings", "CoronaSettings", "Colors"};

std::optional<std::string> SectionMeant(const std::string& section) {
    if (std::find(kSections.begin(), kSections.end(), section) != kSections.end()) {
        return std::nullopt;
    }
    for (std::string_view known : kSections) {
        // [Colours] is one edit from Colors and [settings], lower-cased, none from Settings, so
        // both count as slips; the first section near enough is taken.
        if (EditDistance(Lower(section), Lower(std::string(known))) <= kSectionSlip) {
            return std::string(known);
        }
    }
    return std::nullopt;
}

// Takes the keys a rename would read out of the unknown ones, into one finding a section.
void CollectMisspeltSections(ConfigLint& lint,
                             const std::map<std::string, std::vector<int>>& headers) {
    std::map<std::string, MisspeltSection> found;
    std::vector<UnknownKey> still;
    for (const UnknownKey& unknown : lint.unknownKeys) {
        const auto meant = SectionMeant(unknown.at.section);
        const auto header = headers.find(unknown.at.section);
        // A key moves into a section finding only if renaming the header would make it known.
        // Headers without their bracket are not entered in the map, so keys under them alone stay
        // unknown keys.
        if (!meant || header == headers.end() || !IsKnown(*meant, unknown.at.key)) {
            still.push_back(unknown);
            continue;
        }
        auto [entry, added] = found.try_emplace(
            unknown.at.section,
            MisspeltSection{header->second.front(), unknown.at.section, *meant, 0});
        ++entry->second.keys;
    }
    lint.unknownKeys = std::move(still);
    for (auto& [name, section] : found) {
        lint.misspeltSections.push_back(section);
    }
    std::sort(lint.misspeltSections.begin(), lint.misspeltSections.end(),
              [](const MisspeltSection& a, const MisspeltSection& b) { return a.line < b.line; });
}

struct LineScan {
    ConfigLint lint;
    std::map<std::string, std::vector<int>> sectionLines;
    // Points into lint.keys, so it may be filled only once that vector has stopped growing.
    std::map<std::pair<std::string, std::string>, std::vector<const KeyLine*>> keyLines;
};

void ScanLine(LineScan& scan, std::string& section, int number, const std::string& line) {
    if (line.empty() || line[0] == ';' || line[0] == '#') {
        return;
    }
    if (line[0] == '[') {
        const auto close = line.find(']');
        if (close == std::string::npos) {
            scan.lint.unclosedHeaders.push_back({number, line});
            // The section opens even without its bracket, so the keys below are not laid to the
            // one before.
            section = Trim(std::string_view(line).substr(1));
            return;
        }
        section = Trim(std::string_view(line).substr(1, close - 1));
        scan.sectionLines[section].push_back(number);
        return;
    }
    // The first = splits: "a=b=c" is key a with value b=c. A line without one, or with nothing
    // before it, is stray.
    const auto equals = line.find('=');
    const std::string key = equals == std::string::npos ? "" : Trim(line.substr(0, equals));
    if (key.empty()) {
        scan.lint.strayLines.push_back({number, line});
        return;
    }
    scan.lint.keys.push_back({number, section, key, Trim(line.substr(equals + 1))});
}

void CollectRepeats(LineScan& scan, const GivenText& given) {
    for (const auto& [section, lines] : scan.sectionLines) {
        if (lines.size() > 1) {
            scan.lint.repeatedSections.push_back({section, lines});
        }
    }
    for (const KeyLine& key : scan.lint.keys) {
        scan.keyLines[{key.section, key.key}].push_back(&key);
    }
    for (const auto& [name, lines] : scan.keyLines) {
        if (lines.size() < 2) {
            continue;
        }
        RepeatedKey repeated{name.first, name.second, {}, lines.back()->line};
        const std::optional<std::string> handed = given(name.first, name.second);
        for (const KeyLine* line : lines) {
            repeated.lines.push_back(line->line);
            if (handed && *handed == line->value) {
                repeated.winningLine = line->line;
            }
        }
        scan.lint.repeatedKeys.push_back(repeated);
    }
    std::sort(scan.lint.repeatedKeys.begin(), scan.lint.repeatedKeys.end(),
              [](const RepeatedKey& a, const RepeatedKey& b) { return a.lines[0] < b.lines[0]; });
}

}  // namespace

std::size_t ConfigLint::FindingCount() const {
    return unknownKeys.size() + misspeltSections.size() + repeatedSections.size() +
           repeatedKeys.size() + strayLines.size() + unclosedHeaders.size() + (encoding ? 1 : 0);
}

std::size_t ConfigLint::IgnoredKeyCount() const {
    // Adds back the keys that CollectMisspeltSections took out of unknownKeys.
    std::size_t keys = unknownKeys.size();
    for (const MisspeltSection& section : misspeltSections) {
        keys += static_cast<std::size_t>(section.keys);
    }
    return keys;
}

ConfigLint LintConfig(const std::string& fileText, const GivenText& given) {
    LineScan scan;
    std::string_view text = fileText;
    scan.lint.encoding = FindEncodingProblem(text);
    // A file in another encoding has no lines to speak of.
    if (scan.lint.encoding && scan.lint.encoding->line == 0) {
        return scan.lint;
    }
    if (text.starts_with(kUtf8Mark)) {
        text.remove_prefix(kUtf8Mark.size());
    }
    std::string section;
    int number = 0;
    std::size_t start = 0;
    // The <= lets an empty text, or the part after a final newline, pass as one empty line, which
    // ScanLine skips.
    while (start <= text.size()) {
        const auto end = std::min(text.find('\n', start), text.size());
        ++number;
        ScanLine(scan, section, number, Trim(text.substr(start, end - start)));
        start = end + 1;
    }
    for (const KeyLine& key : scan.lint.keys) {
        if (!IsKnown(key.section, key.key)) {
            scan.lint.unknownKeys.push_back(Suggest(key));
        }
    }
    CollectMisspeltSections(scan.lint, scan.sectionLines);
    CollectRepeats(scan, given);
    return scan.lint;
}

const char* UnknownKindText(UnknownKind kind) {
    switch (kind) {
        case UnknownKind::kTypo:
            return "not a key of Orvalis";
        case UnknownKind::kWrongSection:
            return "a key of Orvalis in another section";
        case UnknownKind::kCaseDiffers:
            return "upper and lower case differ from Orvalis's";
    }
    return "?";
}

}  // namespace sim
