// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-replay as a function: the command line in, the records or the
// summary out, the exit status back. main() only hands it the real streams.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/file_system.h"

namespace kelvora::replay {

// `args` without the program's name; `nowSeconds` stands in for the current
// time when no --start-time is given; every file is read and written through
// `fs` (the real file system unless another is given). Returns 0, 1 (a file could not be written:
// the chart, or a save, after the run went on past it) or 2 (a bad command line or script, with
// nothing written).
int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, int64_t nowSeconds, FileSystem& fs = standardFileSystem());

}  // namespace kelvora::replay
