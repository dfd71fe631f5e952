// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-sweep as a function: the command line in, the report and its files
// out, the exit status back. main() only hands it the real streams.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/cli/completion.h"

namespace kelvora {
class FileSystem;
}

namespace kelvora::sweep {

// `args` without the program's name; `nowSeconds` stands in for the current
// time when no --start-time is given; `progress` draws the progress bar on
// `err` (main: when standard error is a terminal); every file is written
// through `disk`. Returns 0, 1 (a file or `out` could not be written; the old
// file is as it was), 2 (a bad command line, grid, script or part, with
// nothing written), or 128 plus the signal when a stop was requested
// (requestStop) during the run: every file is then as it was.
int runSweep(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             int64_t nowSeconds, bool progress, FileSystem& disk);

// The options runSweep takes, as `--bash-completion` completes them.
std::vector<cli::CompletedOption> completedOptions();

}  // namespace kelvora::sweep
