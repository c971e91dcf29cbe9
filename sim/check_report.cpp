/*
 * Writes a finished check result in two forms: a table with notes for people and a JSON object for
 * programs. PrintCheck goes through the rows, then the findings in the file's text, then a closing
 * count; PrintCheckJson builds one object and dumps it at the end. Both take the wording of
 * verdicts, encoding trouble and unknown keys from the same helpers, so a change of words there
 * shows in both. The result is only read, and the counts come from its own methods.
 */
#include "check_report.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace sim {
namespace {

using setting_texts::Verdict;

// Must agree with the %-18s of the text column in PrintRows; a wider cell would push the later
// columns out of line.
constexpr std::size_t kTextWidth = 18;

// The values go straight to snprintf, so strings must be passed as C strings and each type must
// fit its place in the format. At most 511 characters come out.
std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A long text is cut in the table; the detail line below shows it whole.
std::string Cell(const std::string& text, std::size_t width) {
    // The width must be at least 3, or the subtraction below wraps round. At width 18 a text of 18
    // characters stays whole, and one of 19 becomes its first 15 and three dots.
    if (text.size() <= width) {
        return text;
    }
    return text.substr(0, width - 3) + "...";
}

std::string TextOf(const CheckRow& row) {
    return row.text ? *row.text : "absent";
}

std::string LineText(int line) {
    return line == 0 ? "-" : std::to_string(line);
}

std::string Lines(const std::vector<int>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The last of several numbers is joined with "and": 3, 7, 12 gives "3, 7 and 12", and 3, 7
        // gives "3 and 7". A single number stands alone, because i == 0 is tested first.
        text += (i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
    }
    return text;
}

std::string UnknownAdvice(const UnknownKey& unknown) {
    switch (unknown.kind) {
        case UnknownKind::kTypo:
            return "did you mean " + unknown.suggestedKey + " in [" + unknown.suggestedSection +
                   "]?";
        case UnknownKind::kWrongSection:
            return "Orvalis reads " + unknown.suggestedKey + " in [" + unknown.suggestedSection +
                   "]: move it there";
        case UnknownKind::kCaseDiffers:
            return "write it as " + unknown.suggestedKey + " in [" + unknown.suggestedSection +
                   "]: a loader that matches case exactly does not read it";
    }
    // Reached only with a value outside the enum; leaving out a default lets compilers warn when a
    // new kind has no case.
    return "";
}

std::string EncodingText(const EncodingProblem& problem) {
    std::string text = "the file is not UTF-8: " + problem.what;
    if (problem.line != 0) {
        text += " at line " + std::to_string(problem.line);
    }
    return text +
           ". The loader does not read it as written: save it as UTF-8 (in the editor's "
           "\"Save as\", encoding UTF-8)";
}

// An absent key is added to the file only when the loader could write it back.
std::string VerdictText(const CheckRow& row, bool rewritten) {
    const char* name = setting_texts::VerdictName(row.reading.verdict);
    if (row.reading.verdict != Verdict::kAbsent) {
        return name;
    }
    // The name is made a std::string first, as two C strings cannot be added.
    return std::string(name) + (rewritten ? ": added with its default"
                                          : ": its default is used, the file is not rewritten");
}

void PrintRows(std::ostream& out, const CheckResult& result) {
    out << Format("%-5s %-15s %-30s %-18s %-20s %s\n", "line", "section", "key", "text",
                  "value used", "verdict");
    for (const CheckRow& row : result.rows) {
        const Verdict verdict = row.reading.verdict;
        out << Format("%-5s %-15s %-30s %-18s %-20s %s\n", LineText(row.line).c_str(),
                      row.setting->section, row.setting->key, Cell(TextOf(row), kTextWidth).c_str(),
                      row.used.c_str(), VerdictText(row, result.rewritten).c_str());
        // A text read as it stands needs no explanation and an absent key has no text to quote, so
        // the details are left to the other verdicts.
        if (verdict != Verdict::kOk && verdict != Verdict::kAbsent) {
            out << "      \"" << TextOf(row) << "\" became " << row.reading.became << "\n"
                << "      " << row.reading.advice << "\n";
        }
        // These are printed whatever the verdict: a text that reads as fine can still differ from
        // what the plug-in uses. Empty notes take no line.
        for (const std::string& note : {row.usedNote, row.mismatch}) {
            if (!note.empty()) {
                out << "      " << note << "\n";
            }
        }
    }
}

// Each heading is printed only when there is something to list under it, so a file without these
// findings adds nothing here.
void PrintFindings(std::ostream& out, const ConfigLint& lint) {
    if (lint.encoding) {
        out << "\n" << EncodingText(*lint.encoding) << "\n";
    }
    if (!lint.unknownKeys.empty()) {
        out << "\nkeys Orvalis does not read:\n";
        for (const UnknownKey& unknown : lint.unknownKeys) {
            out << "  line " << unknown.at.line << ": [" << unknown.at.section << "] "
                << unknown.at.key << ": " << UnknownKindText(unknown.kind) << "; "
                << UnknownAdvice(unknown) << "\n";
        }
    }
    // Sections and keys share one heading, so either list alone is enough to print it.
    if (!lint.repeatedSections.empty() || !lint.repeatedKeys.empty()) {
        out << "\nrepeated sections and keys:\n";
        for (const RepeatedSection& section : lint.repeatedSections) {
            out << "  [" << section.section << "] at lines " << Lines(section.lines)
                << ": their keys count as one section\n";
        }
        for (const RepeatedKey& key : lint.repeatedKeys) {
            out << "  [" << key.section << "] " << key.key << " at lines " << Lines(key.lines)
                << ": line " << key.winningLine << " wins\n";
        }
    }
    if (!lint.strayLines.empty()) {
        out << "\nlines that are neither a section, a key, a comment nor blank (dropped when the "
               "file is next rewritten):\n";
        for (const TextLine& line : lint.strayLines) {
            out << "  line " << line.line << ": " << line.text << "\n";
        }
    }
    if (!lint.unclosedHeaders.empty()) {
        out << "\nsection headers without their closing bracket ]:\n";
        for (const TextLine& line : lint.unclosedHeaders) {
            out << "  line " << line.line << ": " << line.text << "\n";
        }
    }
}

// An absent key has null for its line and text, so that a reader need not know the internal 0. Its
// "became" carries the same words as the table's verdict column, since there was no text to turn
// into a value.
nlohmann::json RowJson(const CheckRow& row, bool rewritten) {
    nlohmann::json json = {
        {"section", row.setting->section},
        {"key", row.setting->key},
        {"line", row.line == 0 ? nlohmann::json(nullptr) : nlohmann::json(row.line)},
        {"text", row.text ? nlohmann::json(*row.text) : nlohmann::json(nullptr)},
        {"valueUsed", row.used},
        {"verdict", setting_texts::VerdictName(row.reading.verdict)},
        {"became", row.reading.verdict == Verdict::kAbsent ? VerdictText(row, rewritten)
                                                           : row.reading.became},
        {"advice", row.reading.advice},
    };
    // "valueNote" and "mismatch" appear only when there is something to say; readers must allow
    // for their absence.
    if (!row.usedNote.empty()) {
        json["valueNote"] = row.usedNote;
    }
    if (!row.mismatch.empty()) {
        json["mismatch"] = row.mismatch;
    }
    return json;
}

nlohmann::json LinesJson(const std::vector<TextLine>& lines) {
    // Started as an array, so that an empty list comes out as [] and not as null.
    nlohmann::json json = nlohmann::json::array();
    for (const TextLine& line : lines) {
        json.push_back({{"line", line.line}, {"text", line.text}});
    }
    return json;
}

}  // namespace

void PrintCheck(std::ostream& out, const CheckResult& result) {
    out << "settings check of " << result.file
        << " (read from a copy: the file stays as it is)\n\n";
    PrintRows(out, result);
    PrintFindings(out, result.lint);
    // Problems of settings and findings in the text are counted apart, and each count gets its own
    // singular: 1 gives "1 setting has a problem", while 0 takes the plural.
    const int problems = result.ProblemRows();
    out << "\n"
        << problems << (problems == 1 ? " setting has" : " settings have") << " a problem, "
        << result.lint.FindingCount() << " other finding"
        << (result.lint.FindingCount() == 1 ? "" : "s") << " in the file\n";
}

void PrintCheckJson(std::ostream& out, const CheckResult& result) {
    nlohmann::json json;
    json["file"] = result.file;
    // Set up before the loop for the same reason as in LinesJson: without rows the key still holds
    // an array. The lists below do likewise.
    json["settings"] = nlohmann::json::array();
    for (const CheckRow& row : result.rows) {
        json["settings"].push_back(RowJson(row, result.rewritten));
    }
    const ConfigLint& lint = result.lint;
    json["unknownKeys"] = nlohmann::json::array();
    for (const UnknownKey& unknown : lint.unknownKeys) {
        json["unknownKeys"].push_back({{"line", unknown.at.line},
                                       {"section", unknown.at.section},
                                       {"key", unknown.at.key},
                                       {"kind", UnknownKindText(unknown.kind)},
                                       {"suggestedSection", unknown.suggestedSection},
                                       {"suggestedKey", unknown.suggestedKey}});
    }
    json["repeatedSections"] = nlohmann::json::array();
    for (const RepeatedSection& section : lint.repeatedSections) {
        json["repeatedSections"].push_back(
            {{"section", section.section}, {"lines", section.lines}});
    }
    json["repeatedKeys"] = nlohmann::json::array();
    for (const RepeatedKey& key : lint.repeatedKeys) {
        json["repeatedKeys"].push_back({{"section", key.section},
                                        {"key", key.key},
                                        {"lines", key.lines},
                                        {"winningLine", key.winningLine}});
    }
    json["strayLines"] = LinesJson(lint.strayLines);
    json["unclosedSectionHeaders"] = LinesJson(lint.unclosedHeaders);
    // The key is there in either case, null when the lint holds no encoding problem, and otherwise
    // the sentence the table form prints.
    json["encoding"] =
        lint.encoding ? nlohmann::json(EncodingText(*lint.encoding)) : nlohmann::json(nullptr);
    json["settingsWithProblems"] = result.ProblemRows();
    json["otherFindings"] = lint.FindingCount();
    json["fileRewritten"] = result.rewritten;
    json["exitStatus"] = result.ExitStatus();
    // Texts from the settings file may hold bytes that are not valid UTF-8. By default dump throws
    // on them; with `replace` each bad sequence becomes U+FFFD and the report is still written.
    out << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace sim
