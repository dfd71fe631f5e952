// Partial results: the figures of a slice of a sweep's sessions, written by
// one shard and read back by --merge. A part is JSON lines: first a header
// with the run it belongs to and its slice, then one array a session:
//   [task, spins, live bets, staked, net, drawdown, highest bet, table ends,
//    x*x, x*s, s*s]
// The sums are written so that they read back exactly, so a merge folds the
// same numbers in the same order as one run.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/sweep/figures.h"

namespace kelvora::sweep {

using Json = nlohmann::ordered_json;

inline constexpr std::string_view kPartFormat = "kelvora-sweep part 1";

struct Slice {
  uint64_t shard = 1;  // from 1
  uint64_t shards = 1;
  uint64_t first = 0;  // the first task
  uint64_t end = 0;    // past the last task
};

// The I-th of N equal slices of `tasks`.
Slice sliceOf(uint64_t shard, uint64_t shards, uint64_t tasks);

std::string partHeader(const Json& run, const Slice& slice);
void appendSessionRecord(std::string& out, uint64_t task, const SessionFigures& figures);

struct PartHeader {
  Json run;
  Slice slice;
};

// Throws SweepError("PATH: line 1: ...") when the first line is no header.
PartHeader readPartHeader(std::istream& in, const std::string& path);
// Reads the records after the header, each handed to `sink`; they must be the
// tasks of the slice in order. Throws SweepError("PATH: line K: ...").
void readPartRecords(std::istream& in, const std::string& path, const Slice& slice,
                     const std::function<void(uint64_t, const SessionFigures&)>& sink);

}  // namespace kelvora::sweep
