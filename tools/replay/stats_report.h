// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel's statistics of the spins entered in a run (--stats): for people
// after the summary, or as one JSONL record after the others.
#pragma once

#include <ostream>
#include <string>

#include "stats/figures.h"

namespace kelvora::replay {

// The verdict first, then the tests, the power, the numbers, the groups and
// sectors, the runs and the sleepers, aligned for a terminal.
void writeStats(std::ostream& out, const stats::Figures& figures);

// One line: {"stats":{...}} with its line end.
void appendStatsRecord(std::string& out, const stats::Figures& figures);

}  // namespace kelvora::replay
