/*
 * Writes the text report of a finished run to a stream, from a RunReport that mostly points to
 * results gathered elsewhere. PrintSummary calls the sections in order: identity, world and the
 * table of host calls; it then adds the hook cost and the lines that depend on what the run
 * produced. Labels are padded to eleven characters so that the values line up. The pointers start,
 * world and statistics are dereferenced without a test and must be set; furtherMods may be null.
 */
#include "summary.h"

#include "setting_texts/printable_text.h"

#include <orvalis/mod_info.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace sim {
namespace {

constexpr std::array kTableKinds = {CallKind::kCorona, CallKind::kShadow, CallKind::kLight};
constexpr std::array kOtherKinds = {CallKind::kTransform, CallKind::kPlayerLookup,
                                    CallKind::kGameUpdate};

// snprintf cuts the result at 255 characters, so this serves numbers and table cells, while paths
// are streamed directly. The values pass through C varargs: each must match its conversion
// exactly, and a std::string has to be given as c_str().
std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Whatever the working directory was, the reader finds the file from this; a control
// character in a name is shown escaped, never handed to the terminal.
std::string Absolute(const std::string& path) {
    // With an error_code the call reports failure here instead of throwing, and the path is then
    // shown as it was given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // lexically_normal works on the text alone, so the file need not exist and links are not
    // followed: /a/b/../c.png becomes /a/c.png.
    return setting_texts::Printable(error ? path : absolute.lexically_normal().string());
}

std::string WithoutTrailingSpaces(std::string text) {
    // For an empty text or one of spaces only, find_last_not_of gives npos; npos + 1 wraps to 0
    // and the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// "mean (least-most)", or the one number when every frame had the same.
std::string RangeText(const CallStatistics& statistics, const CountRange& range) {
    // Counts of 2, 3, 2 and 3 over four frames print as "2.5 (2-3)"; a count of 3 in each of them
    // prints as "3". Before any frame all fields are 0, which prints as "0".
    if (range.least == range.most) {
        return Format("%llu", static_cast<unsigned long long>(range.least));
    }
    return Format("%.1f (%llu-%llu)", statistics.Mean(range),
                  static_cast<unsigned long long>(range.least),
                  static_cast<unsigned long long>(range.most));
}

void PrintIdentity(std::ostream& out, const RunReport& report) {
    // The identity may be empty, so it is dereferenced only in the last branch. The load status is
    // tested first, or a run without a plug-in and without an identity would be reported as a
    // plug-in lacking its record.
    const std::optional<ModInfo>& info = report.start->identity;
    // Never loaded: a run goes on without a plug-in only with --plugin none.
    if (report.start->load.status == zarn_loader::ModLoadStatus::kCannotLoad) {
        out << "plug-in:   none (--plugin none)\n";
    } else if (!info) {
        out << "plug-in:   " << report.pluginPath << " (no identity record)\n";
    } else {
        out << "plug-in:   " << info->szName << " " << info->szVersion << " (" << info->szIdentifier
            << ", version numbers " << info->nMajor << "." << info->nMinor << "." << info->nRevision
            << "." << info->nBuild << ") by " << info->szAuthor << "\n"
            << "           " << report.pluginPath << "\n";
    }
    if (report.furtherMods != nullptr) {
        PrintFurtherMods(out, *report.furtherMods);
    }
    out << "game:      " << kSimulatedGame << ", as simulated\n";
    if (report.start->configPath.empty()) {
        out << "config:    none loaded\n";
    } else {
        out << "config:    " << Absolute(report.start->configPath) << " ("
            << ConfigReportText(report.start->config) << ")\n";
    }
}

void PrintWorld(std::ostream& out, const RunReport& report) {
    // Indexed by the enumerator's value, so the kinds must run from 0 to kPickupKindCount - 1
    // without gaps. A kind that no pickup has is still printed, with 0.
    std::array<int, kPickupKindCount> pickups{};
    for (PickupKind kind : PickupKinds(*report.world)) {
        ++pickups[static_cast<std::size_t>(kind)];
    }
    out << "world:     " << report.world->pickups.size() << " pickups (";
    for (int kind = 0; kind < kPickupKindCount; ++kind) {
        out << (kind == 0 ? "" : ", ") << pickups[static_cast<std::size_t>(kind)] << " "
            << KindName(static_cast<PickupKind>(kind));
    }
    const CVector& camera = report.world->camera;
    out << "), camera at (" << camera.x << ", " << camera.y << ", " << camera.z << ")";
    out << (report.worldFile ? ", from " + Absolute(*report.worldFile) : std::string()) << "\n";
    const FrameRunPlan& plan = report.plan;
    // Frames are numbered from 0, so the last one is frames - 1.
    out << "frames:    " << plan.frames << ", clock " << plan.startMs << " to "
        << ClockOfFrame(plan, plan.frames - 1) << " ms in steps of " << plan.stepMs << " ms\n";
    if (report.unloadedAfter) {
        // The value is the number of frames run before the unload; 0 needs its own wording because
        // there is no earlier frame to name.
        out << "unloaded:  "
            << (*report.unloadedAfter == 0 ? std::string("before the first frame")
                                           : "after frame " + std::to_string(*report.unloadedAfter))
            << " (dlclose); the frames after it ran through the hook it left\n";
    }
}

// Cells are padded to fixed widths, 12 for the row name and 16 for each kind of call. The padding
// after the last cell is stripped from the header and from each row.
void PrintCallTable(std::ostream& out, const CallStatistics& statistics) {
    out << "host calls per frame (mean, least-most over the frames):\n";
    std::string header = Format("  %-12s", "pickups");
    for (CallKind kind : kTableKinds) {
        header += Format(" %-16s", CallKindName(kind));
    }
    out << WithoutTrailingSpaces(header) << "\n";
    // The bound is inclusive because the totals lie one past the ordinary rows. Were there five
    // pickup kinds, rows 0 to 4 would be the kinds, row 5 the skipped one and row 6 "all". Calls
    // of the skipped row still count in "all".
    for (int row = 0; row <= CallStatistics::kRowCount; ++row) {
        const bool allRows = row == CallStatistics::kRowCount;
        if (row == CallStatistics::kUnattributedRow) {
            continue;  // the game update and nothing else: shown below
        }
        // The cast is valid only for a real pickup kind: the unattributed row has been skipped by
        // now, and the totals row takes the other branch.
        const char* name = allRows ? "all" : KindName(static_cast<PickupKind>(row));
        std::string line = Format("  %-12s", name);
        for (CallKind kind : kTableKinds) {
            const CountRange& range =
                allRows ? statistics.AllRows(kind) : statistics.Range(row, kind);
            line += Format(" %-16s", RangeText(statistics, range).c_str());
        }
        out << WithoutTrailingSpaces(line) << "\n";
    }
    out << "  other calls per frame:";
    for (CallKind kind : kOtherKinds) {
        out << (kind == kOtherKinds.front() ? " " : ", ") << CallKindName(kind) << " "
            << RangeText(statistics, statistics.AllRows(kind));
    }
    out << "\n";
}

}  // namespace

void PrintSummary(std::ostream& out, const RunReport& report) {
    PrintIdentity(out, report);
    PrintWorld(out, report);
    PrintCallTable(out, *report.statistics);
    out << Format("hook cost: median %.1f us, max %.1f us a frame (around the hooked update)\n",
                  report.hookCosts.Median(), report.hookCosts.Most());
    // Equal totals mean that no call of another kind was made in the whole run. This also holds
    // when no frame was counted, as both sides are then 0.
    if (report.statistics->TotalCalls() ==
        report.statistics->AllRows(CallKind::kGameUpdate).total) {
        out << "note:      the plug-in asked nothing of the game: its log lines on stderr say "
               "why\n";
    }
    if (report.picture) {
        out << "picture:   " << Absolute(*report.picture) << " (" << report.pictureSize << ")\n";
    }
    if (report.trace) {
        out << "trace:     " << Absolute(*report.trace) << " (" << report.traceLines << " calls)\n";
    }
}

}  // namespace sim
