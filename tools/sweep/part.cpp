#include "tools/sweep/part.h"

#include "tools/replay/excerpt.h"
#include "tools/sweep/grid.h"

namespace kelvora::sweep {

namespace {

[[noreturn]] void refuse(const std::string& path, uint64_t line, const std::string& reason) {
  throw SweepError(replay::excerpt(path) + ": line " + std::to_string(line) + ": " + reason);
}

}  // namespace

// Neighbouring slices share a cut, so together they cover the tasks with no gap or overlap, and
// their sizes differ by at most one. Ten tasks in three shards give the cuts 0, 3, 6 and 10. Needs
// 1 <= shard <= shards; with more shards than tasks some slices are empty.
Slice sliceOf(uint64_t shard, uint64_t shards, uint64_t tasks) {
  // floor(tasks * i / shards), without overflow for up to a million shards.
  const auto cut = [&](uint64_t i) { return tasks / shards * i + tasks % shards * i / shards; };
  return {shard, shards, cut(shard - 1), cut(shard)};
}

std::string partHeader(const Json& run, const Slice& slice) {
  Json header;
  header["format"] = kPartFormat;
  header["shard"] = slice.shard;
  header["shards"] = slice.shards;
  header["first_task"] = slice.first;
  header["end_task"] = slice.end;
  header["run"] = run;
  return header.dump() + "\n";
}

void appendSessionRecord(std::string& out, uint64_t task, const SessionFigures& f) {
  const Json record = {task,         f.spins,     f.liveBets, f.staked, f.net, f.drawdown,
                       f.highestBet, f.tableEnds, f.xx,       f.xs,     f.ss};
  out += record.dump();
  out += '\n';
}

PartHeader readPartHeader(std::istream& in, const std::string& path) {
  std::string line;
  std::getline(in, line);
  // Parsing without exceptions yields a discarded value for bad text, an empty file included, and
  // the test below refuses it.
  const Json header = Json::parse(line, nullptr, false);
  if (header.is_discarded() || !header.is_object() || !header.contains("format") ||
      header["format"] != kPartFormat)
    refuse(path, 1, "not a part written by kelvora-sweep --shard");
  try {
    PartHeader part;
    part.run = header.at("run");
    part.slice.shard = header.at("shard").get<uint64_t>();
    part.slice.shards = header.at("shards").get<uint64_t>();
    part.slice.first = header.at("first_task").get<uint64_t>();
    part.slice.end = header.at("end_task").get<uint64_t>();
    if (part.slice.shard < 1 || part.slice.shard > part.slice.shards)
      refuse(path, 1, "a header with no shard I/N");
    return part;
  } catch (const nlohmann::json::exception&) {
    refuse(path, 1, "a header that lacks its run or its slice");
  }
}

// The sink gets each record as it is read, before the end of the slice is checked, so it may
// already hold sessions when this throws.
void readPartRecords(std::istream& in, const std::string& path, const Slice& slice,
                     const std::function<void(uint64_t, const SessionFigures&)>& sink) {
  uint64_t expected = slice.first;
  uint64_t lineNumber = 1;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const Json record = Json::parse(line, nullptr, false);
    if (record.is_discarded() || !record.is_array() || record.size() != 11)
      refuse(path, lineNumber, "not a session's figures");
    SessionFigures f;
    uint64_t task = 0;
    try {
      task = record[0].get<uint64_t>();
      f.spins = record[1].get<int64_t>();
      f.liveBets = record[2].get<int64_t>();
      f.staked = record[3].get<int64_t>();
      f.net = record[4].get<int64_t>();
      f.drawdown = record[5].get<int64_t>();
      f.highestBet = record[6].get<int64_t>();
      f.tableEnds = record[7].get<int64_t>();
      f.xx = record[8].get<double>();
      f.xs = record[9].get<double>();
      f.ss = record[10].get<double>();
    } catch (const nlohmann::json::exception&) {
      refuse(path, lineNumber, "not a session's figures");
    }
    // A gap, a repeat or a swap shows up here, since each record must carry the next task.
    if (task != expected)
      refuse(path, lineNumber,
             "session " + std::to_string(task) + " where " + std::to_string(expected) + " was due");
    if (task >= slice.end) refuse(path, lineNumber, "more sessions than its slice holds");
    sink(task, f);
    ++expected;
  }
  // The loop also ends on a failed read; bad() tells that apart from the end of the file.
  if (in.bad()) throw SweepError("cannot read " + replay::excerpt(path));
  if (expected != slice.end)
    refuse(path, lineNumber,
           "ends after " + std::to_string(expected - slice.first) + " of its " +
               std::to_string(slice.end - slice.first) + " sessions (an unfinished shard?)");
}

}  // namespace kelvora::sweep
