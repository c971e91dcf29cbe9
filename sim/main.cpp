// orvalis-sim: the game's process on the desktop, with the real plug-in in it.
#include "exit_status.h"
#include "run_modes.h"
#include "settings_check.h"
#include "sim_options.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    // A file-size limit is then a failed write with its reason, not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const sim::ParsedCommandLine parsed = sim::ParseCommandLine(argc, argv);
    switch (parsed.outcome) {
        case sim::ParsedCommandLine::Outcome::kHelp:
            std::cout << parsed.text;
            return 0;
        case sim::ParsedCommandLine::Outcome::kError:
            return sim::Fail(sim::kExitUsage, parsed.text + " (see --help)");
        case sim::ParsedCommandLine::Outcome::kRun:
            break;
    }
    if (auto why = sim::UseFolders(parsed.options)) {
        return sim::Fail(parsed.options.check ? sim::kCheckCannotRun : sim::kExitFailure, *why);
    }
    return parsed.options.check ? sim::RunCheck(parsed.options) : sim::RunWorld(parsed.options);
}
