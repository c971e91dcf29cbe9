/*
 * Weighs a check's rows and findings into an exit status; an error comes before them.
 */
#include "settings_check.h"

#include <algorithm>

namespace sim {

using setting_texts::Verdict;

bool CheckRow::HasProblem() const {
    // An absent key is no problem by itself, but a mismatch counts whatever the verdict.
    return !mismatch.empty() ||
           (reading.verdict != Verdict::kOk && reading.verdict != Verdict::kAbsent);
}

int CheckResult::ProblemRows() const {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const CheckRow& r) { return r.HasProblem(); }));
}

int CheckResult::ExitStatus() const {
    if (!error.empty()) {
        return kCheckCannotRun;
    }
    return ignored || ProblemRows() > 0 || lint.FindingCount() > 0 ? kCheckFound : kCheckClean;
}

}  // namespace sim
