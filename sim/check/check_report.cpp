/*
 * Writes a finished CheckResult to a stream, either as a table with findings below it or as one
 * JSON document. Both printers take their wording from the same helpers, so a headline or a
 * section's advice reads alike in the two. RowsAreDefaults picks the form of the rows: a file
 * ignored and not decoded has no texts of its own to show. The table passes the player's text
 * through Printable or Quoted, while the JSON carries it raw and leaves bad bytes to the final
 * dump. Neither printer shows result.error.
 */
#include "check_report.h"

#include "setting_texts/printable_text.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace sim {
namespace {

using setting_texts::Printable;
using setting_texts::Quoted;
using setting_texts::Verdict;

constexpr const char* kIgnoredVerdict = "ignored";

constexpr std::size_t kTextWidth = 18;

// The values go through C varargs, so a std::string has to be handed over as c_str(). The buffer
// bounds the result: text past 511 characters is cut.
std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A long text is cut in the table; the detail line below shows it whole.
std::string Cell(const std::string& text, std::size_t width) {
    // At the table's width of 18 a text of 18 bytes stays whole, and one of 19 becomes its first
    // 15 and three dots. The width must be at least 3, or the subtraction wraps round.
    if (text.size() <= width) {
        return text;
    }
    return text.substr(0, width - 3) + "...";
}

std::string TextOf(const CheckRow& row) {
    return row.text ? Printable(*row.text) : "absent";
}

// The loader ignores the file whole, and no decoded text stands in for it.
bool RowsAreDefaults(const CheckResult& result) {
    return result.ignored && !result.ignored->Decoded();
}

std::string IgnoredHeadline(const IgnoredFile& ignored) {
    return "the whole file is ignored: " + ignored.reason +
           ". Orvalis runs on its defaults: no setting of the file is used, and the loader "
           "leaves the file as it is. To fix it: " +
           ignored.remedy + ".";
}

std::string DecodedNote(const IgnoredFile& ignored) {
    // Meant for a decoded file: decodedFrom names the encoding that the values below were read
    // from.
    return std::string("Read as ") + zarn_loader::EncodingName(ignored.decodedFrom) +
           ", it holds what follows: once saved as UTF-8, Orvalis uses the values below, so "
           "mend the rest in the same round.";
}

std::string LineText(int line) {
    return line == 0 ? "-" : std::to_string(line);
}

std::string Lines(const std::vector<int>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first item is tested before the last, so a single line gets no "and": {3} gives "3",
        // {3, 7} gives "3 and 7", {3, 7, 9} gives "3, 7 and 9".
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
            return "move the line under [" + unknown.suggestedSection + "], where Orvalis reads " +
                   unknown.suggestedKey;
        case UnknownKind::kCaseDiffers:
            return "write it as " + unknown.suggestedKey + " in [" + unknown.suggestedSection +
                   "]: a loader that matches case exactly does not read it";
    }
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
std::string VerdictText(const CheckRow& row, bool rewritten, bool defaults) {
    // Tested first, because an ignored file's rows say nothing about the player's texts, whatever
    // verdict they carry.
    if (defaults) {
        return std::string(kIgnoredVerdict) + ": the file is ignored, its default is used";
    }
    const char* name = setting_texts::VerdictName(row.reading.verdict);
    if (row.reading.verdict != Verdict::kAbsent) {
        return name;
    }
    return std::string(name) + (rewritten ? ": added with its default"
                                          : ": its default is used, the file is not rewritten");
}

// Runs for a file the loader took and for a decoded one, hence the false given to VerdictText.
void PrintRows(std::ostream& out, const CheckResult& result) {
    out << Format("%-5s %-15s %-30s %-18s %-20s %s\n", "line", "section", "key", "text",
                  "value used", "verdict");
    for (const CheckRow& row : result.rows) {
        const Verdict verdict = row.reading.verdict;
        // The format repeats the heading's widths; a change to one must be made to the other, or
        // the columns part.
        out << Format("%-5s %-15s %-30s %-18s %-20s %s\n", LineText(row.line).c_str(),
                      row.setting->section, row.setting->key, Cell(TextOf(row), kTextWidth).c_str(),
                      row.used.c_str(), VerdictText(row, result.rewritten, false).c_str());
        // An absent key has no text, so this test also guards *row.text: a row with another
        // verdict must carry one.
        if (verdict != Verdict::kOk && verdict != Verdict::kAbsent) {
            out << "      " << Quoted(*row.text) << " became " << row.reading.became << "\n"
                << "      " << row.reading.advice << "\n";
        }
        // Printed whatever the verdict is: a setting whose text reads well can still have a
        // mismatch, which HasProblem counts.
        for (const std::string& note : {row.usedNote, row.mismatch}) {
            if (!note.empty()) {
                out << "      " << note << "\n";
            }
        }
    }
}

std::string KeysText(int keys) {
    return std::to_string(keys) + (keys == 1 ? " key" : " keys");
}

std::string MisspeltText(const MisspeltSection& section) {
    return "[" + Printable(section.section) + "] holds " + KeysText(section.keys) + " of [" +
           section.suggestedSection + "], which Orvalis does not read here: rename [" +
           Printable(section.section) + "] to [" + section.suggestedSection + "]";
}

// Each kind of finding prints its heading only when it has entries, so a file without findings
// adds nothing here. The encoding comes first, as it can explain what follows.
void PrintFindings(std::ostream& out, const ConfigLint& lint) {
    if (lint.encoding) {
        out << "\n" << EncodingText(*lint.encoding) << "\n";
    }
    if (!lint.misspeltSections.empty()) {
        out << "\nsections Orvalis does not read:\n";
        for (const MisspeltSection& section : lint.misspeltSections) {
            out << "  line " << section.line << ": " << MisspeltText(section) << "\n";
        }
    }
    if (!lint.unknownKeys.empty()) {
        out << "\nkeys Orvalis does not read:\n";
        for (const UnknownKey& unknown : lint.unknownKeys) {
            out << "  line " << unknown.at.line << ": [" << Printable(unknown.at.section) << "] "
                << Printable(unknown.at.key) << ": " << UnknownKindText(unknown.kind) << "; "
                << UnknownAdvice(unknown) << "\n";
        }
    }
    if (!lint.repeatedSections.empty() || !lint.repeatedKeys.empty()) {
        out << "\nrepeated sections and keys:\n";
        for (const RepeatedSection& section : lint.repeatedSections) {
            out << "  [" << Printable(section.section) << "] at lines " << Lines(section.lines)
                << ": their keys count as one section\n";
        }
        for (const RepeatedKey& key : lint.repeatedKeys) {
            out << "  [" << Printable(key.section) << "] " << Printable(key.key) << " at lines "
                << Lines(key.lines) << ": line " << key.winningLine << " wins\n";
        }
    }
    if (!lint.strayLines.empty()) {
        out << "\nlines that are neither a section, a key, a comment nor blank (dropped when the "
               "file is next rewritten):\n";
        for (const TextLine& line : lint.strayLines) {
            out << "  line " << line.line << ": " << Printable(line.text) << "\n";
        }
    }
    if (!lint.unclosedHeaders.empty()) {
        out << "\nsection headers without their closing bracket ]:\n";
        for (const TextLine& line : lint.unclosedHeaders) {
            out << "  line " << line.line << ": " << Printable(line.text) << "\n";
        }
    }
}

nlohmann::json RowJson(const CheckRow& row, bool rewritten, bool defaults) {
    // The row's own line and text are withheld as null and the advice left empty, but the field
    // names match those of an ordinary row, so a reader can treat both alike.
    if (defaults) {
        return {{"section", row.setting->section},
                {"key", row.setting->key},
                {"line", nullptr},
                {"text", nullptr},
                {"valueUsed", row.used},
                {"verdict", kIgnoredVerdict},
                {"became", VerdictText(row, rewritten, true)},
                {"advice", ""}};
    }
    // Wrapping both branches as json lets line and text be either a value or null; an int and
    // nullptr have no common type. For an absent key, became holds the sentence about its default,
    // as there is no text that became anything.
    nlohmann::json json = {
        {"section", row.setting->section},
        {"key", row.setting->key},
        {"line", row.line == 0 ? nlohmann::json(nullptr) : nlohmann::json(row.line)},
        {"text", row.text ? nlohmann::json(*row.text) : nlohmann::json(nullptr)},
        {"valueUsed", row.used},
        {"verdict", setting_texts::VerdictName(row.reading.verdict)},
        {"became", row.reading.verdict == Verdict::kAbsent ? VerdictText(row, rewritten, false)
                                                           : row.reading.became},
        {"advice", row.reading.advice},
    };
    // Unlike the fields above, valueNote and mismatch appear only when they hold something.
    if (!row.usedNote.empty()) {
        json["valueNote"] = row.usedNote;
    }
    if (!row.mismatch.empty()) {
        json["mismatch"] = row.mismatch;
    }
    return json;
}

nlohmann::json LinesJson(const std::vector<TextLine>& lines) {
    // Starting from array() makes an empty list print as [] and not as null.
    nlohmann::json json = nlohmann::json::array();
    for (const TextLine& line : lines) {
        json.push_back({{"line", line.line}, {"text", line.text}});
    }
    return json;
}

}  // namespace

// Prints in the order a player needs: whether the file counts at all, then the settings, then the
// other findings, and the totals last.
void PrintCheck(std::ostream& out, const CheckResult& result) {
    out << "settings check of " << Printable(result.file)
        << " (read from a copy: the file stays as it is)\n\n";
    if (result.ignored) {
        out << IgnoredHeadline(*result.ignored) << "\n\n";
    }
    if (RowsAreDefaults(result)) {
        out << "All " << result.rows.size() << " settings run on their defaults.\n";
    } else {
        // An ignored file that reaches this branch was decoded, as RowsAreDefaults has caught the
        // others, so decodedFrom names a real encoding.
        if (result.ignored) {
            out << DecodedNote(*result.ignored) << "\n\n";
        }
        PrintRows(out, result);
    }
    // Findings are printed for an ignored file too, so its lines can be mended along with what
    // made the loader refuse it.
    PrintFindings(out, result.lint);
    const int problems = result.ProblemRows();
    out << "\n"
        << (result.ignored ? "the whole file is ignored; " : "") << problems
        << (problems == 1 ? " setting has" : " settings have") << " a problem, "
        << result.lint.FindingCount() << " other finding"
        << (result.lint.FindingCount() == 1 ? "" : "s") << " in the file\n";
}

void PrintCheckJson(std::ostream& out, const CheckResult& result) {
    nlohmann::json json;
    json["file"] = result.file;
    json["settings"] = nlohmann::json::array();
    for (const CheckRow& row : result.rows) {
        json["settings"].push_back(RowJson(row, result.rewritten, RowsAreDefaults(result)));
    }
    // Set to null first, so the field exists in the document whether or not the file was ignored.
    json["ignored"] = nullptr;
    if (result.ignored) {
        const IgnoredFile& ignored = *result.ignored;
        json["ignored"] = {
            {"headline", IgnoredHeadline(ignored)},
            {"reason", ignored.reason},
            {"remedy", ignored.remedy},
            {"decodedFrom", ignored.Decoded()
                                ? nlohmann::json(zarn_loader::EncodingName(ignored.decodedFrom))
                                : nlohmann::json(nullptr)}};
    }
    const ConfigLint& lint = result.lint;
    // As with the other lists, the empty array comes first, so that having no findings gives []
    // and the field is not left out.
    json["misspeltSections"] = nlohmann::json::array();
    for (const MisspeltSection& section : lint.misspeltSections) {
        json["misspeltSections"].push_back({{"line", section.line},
                                            {"section", section.section},
                                            {"suggestedSection", section.suggestedSection},
                                            {"keys", section.keys},
                                            {"advice", MisspeltText(section)}});
    }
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
    json["encoding"] =
        lint.encoding ? nlohmann::json(EncodingText(*lint.encoding)) : nlohmann::json(nullptr);
    json["settingsWithProblems"] = result.ProblemRows();
    json["otherFindings"] = lint.FindingCount();
    json["fileRewritten"] = result.rewritten;
    json["exitStatus"] = result.ExitStatus();
    out << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace sim
