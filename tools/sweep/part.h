// SPDX-License-Identifier: GPL-3.0-or-later
// Partial results: the figures of a slice of a sweep's sessions, written by
// one shard and read back by --merge. A part is JSON lines: first a header
// with the part's format, the version of the program that wrote it, the run
// it belongs to and its slice, then one array a session:
//   [task, spins, live bets, staked, net, drawdown, highest bet, table ends,
//    x*x, x*s, s*s, longest losing run], and, where the run gives the table
//    and the player's money a value, 3 more: how its money ended it, its
//    table maximum's hits and the bankroll it needed
// The sums are written so that they read back exactly, so a merge folds the
// same numbers in the same order as one run. A part is input like any file:
// every value is read as what it must be, and a part that holds anything else
// is refused with its file, line and key.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/sweep/figures.h"
#include "tools/sweep/grid.h"

namespace kelvora::sweep {

using Json = nlohmann::ordered_json;

// The format of a part; a part of any other is refused.
inline constexpr std::string_view kPartFormat = "kelvora-sweep part 3";

// What a run plays: its grid, its inputs and its clock. A part carries it so
// that a merge takes only the parts of one run.
struct RunDescription {
  std::array<std::vector<int>, kPlayerSettings.size()> grid;
  struct Random {
    uint64_t sessions = 0;
    uint64_t spins = 0;
    uint64_t wheelSeed = 0;
  };
  std::optional<Random> random;  // or the files
  struct File {
    std::string path;
    uint64_t bytes = 0;
    uint64_t fnv1a = 0;
  };
  std::vector<File> files;
  // --session-spins: the spins of a session and the sessions the cut gave.
  struct Cut {
    uint64_t spins = 0;
    uint64_t sessions = 0;
  };
  std::optional<Cut> cut;
  int64_t startSeconds = 0;
  int64_t pauseMs = 0;

  uint64_t sessions() const {
    if (cut) return cut->sessions;
    return random ? random->sessions : files.size();
  }
  // Whether the grid gives any of the table and the player's money a value:
  // each session's record then holds its money's figures too.
  bool money() const;
  Json toJson() const;
  // What one line of the report says was swept, for a grid of `settings`.
  std::string heading(size_t settings) const;
};

// The run of a part's header. Throws SweepError("PATH: line 1: KEY ...") for a
// key that is missing or holds a value of the wrong type or out of its range.
RunDescription readRun(const Json& run, const std::string& path);

struct Slice {
  uint64_t shard = 1;  // from 1
  uint64_t shards = 1;
  uint64_t first = 0;  // the first task
  uint64_t end = 0;    // past the last task
};

// The I-th of N equal slices of `tasks`.
Slice sliceOf(uint64_t shard, uint64_t shards, uint64_t tasks);

std::string partHeader(const RunDescription& run, const Slice& slice);
// A session's record: 12 numbers, and 3 more with `money` (how its money
// ended it, 0 to 3, its table maximum's hits and the bankroll it needed).
void appendSessionRecord(std::string& out, uint64_t task, const SessionFigures& figures,
                         bool money);

struct PartHeader {
  std::string version;  // of the program that wrote it
  Json run;             // as written, to compare parts by
  RunDescription description;
  Slice slice;
};

// Throws SweepError("PATH: line 1: ...") when the first line is no header of
// this format, or a key of it is missing or wrong.
PartHeader readPartHeader(std::istream& in, const std::string& path);
// Reads the records after the header, each handed to `sink` with its line;
// they must be the tasks of the slice in order, each value in its range.
// Throws SweepError("PATH: line K: ...").
void readPartRecords(
    std::istream& in, const std::string& path, const Slice& slice, bool money,
    const std::function<void(uint64_t task, const SessionFigures&, uint64_t line)>& sink);

}  // namespace kelvora::sweep
