// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/part.h"

#include <cmath>
#include <limits>

#include "session/excerpt.h"
#include "session/fair_wheel.h"
#include "session/journal.h"
#include "tools/sweep/run.h"

namespace kelvora::sweep {

namespace {

// Writes and reads the text that one shard of a sweep leaves behind: a line of JSON that describes
// the run and the shard's slice of the tasks, then one JSON list for each session. On the writing
// side sliceOf picks the tasks, partHeader makes the first line and appendSessionRecord each later
// one. On the reading side readPartHeader must come first on the stream, because readPartRecords
// goes on from the second line and needs the slice the header gave. The two sides share the order
// of the numbers in a record and the shape of the run's JSON, so a change to one needs the same
// change to the other. Input that breaks a rule ends the read with a SweepError.
constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
// As many shards as --shard takes.
constexpr uint64_t kMostShards = 1'000'000;

// Reads the values of one line of a part, each by its key, and refuses the
// part at the first that is missing or not what it must be.
class LineReader {
 public:
  // Keeps a reference to the path, not a copy, so a reader must not outlive the string it was
  // given.
  LineReader(const std::string& path, uint64_t line) : path_(path), line_(line) {}

  [[noreturn]] void refuse(const std::string& reason) const {
    throw SweepError(session::excerpt(path_) + ": line " + std::to_string(line_) + ": " + reason);
  }

  // The member `key` of `object` (known as `name` in messages).
  const Json& member(const Json& object, std::string_view key, const std::string& name) const {
    // `name` is the dotted path from the top, so the object at fault is named by dropping the last
    // piece: for "run.cut.sessions" the message says "run.cut" is not an object. The reference
    // returned points into `object`, which must outlive it.
    if (!object.is_object()) refuse(quoted(parentOf(name)) + " is not an object");
    const auto found = object.find(key);
    if (found == object.end()) refuse("no " + quoted(name));
    return *found;
  }

  uint64_t whole(const Json& value, const std::string& name, uint64_t least, uint64_t most) const {
    if (value.is_number_unsigned()) {
      const auto v = value.get<uint64_t>();
      if (v >= least && v <= most) return v;
    } else if (value.is_number_integer() && least == 0 && value.get<int64_t>() == 0) {
      // The JSON library stores a parsed "-0" as a signed number, so it misses the unsigned
      // branch; it is still a zero and is taken where zero is allowed.
      return 0;
    }
    refuse(quoted(name) + " holds " + shown(value) + ", not a whole number from " +
           std::to_string(least) + " to " + std::to_string(most));
  }

  int64_t signedWhole(const Json& value, const std::string& name, int64_t least,
                      int64_t most) const {
    if (value.is_number_unsigned()) {
      const auto v = value.get<uint64_t>();
      // Compared while still unsigned: 9223372036854775808 would turn negative in the cast, and
      // could then pass for a field whose least value is below zero, such as a session's net.
      if (v <= static_cast<uint64_t>(kMost) && static_cast<int64_t>(v) >= least &&
          static_cast<int64_t>(v) <= most)
        return static_cast<int64_t>(v);
    } else if (value.is_number_integer()) {
      const auto v = value.get<int64_t>();
      if (v >= least && v <= most) return v;
    }
    refuse(quoted(name) + " holds " + shown(value) + ", not a whole number from " +
           std::to_string(least) + " to " + std::to_string(most));
  }

  // A finite number, at least `least` when given.
  double real(const Json& value, const std::string& name, std::optional<double> least) const {
    // Whole numbers pass too, so a sum written as 4 or as 4.0 reads alike. JSON has no infinity or
    // NaN; the library writes them as null, which is refused here as no number.
    if (value.is_number()) {
      const auto v = value.get<double>();
      if (std::isfinite(v) && (!least || v >= *least)) return v;
    }
    // The text says 0 whatever `least` holds, which fits the callers here: they pass 0.0 or
    // nothing. Another bound would need its own wording.
    refuse(quoted(name) + " holds " + shown(value) + ", not a finite number" +
           (least ? " of at least 0" : ""));
  }

  std::string text(const Json& value, const std::string& name) const {
    if (!value.is_string()) refuse(quoted(name) + " holds " + shown(value) + ", not a text");
    return value.get<std::string>();
  }

  const Json& array(const Json& value, const std::string& name) const {
    if (!value.is_array()) refuse(quoted(name) + " holds " + shown(value) + ", not a list");
    return value;
  }

 private:
  static std::string quoted(const std::string& name) { return "\"" + name + "\""; }
  static std::string parentOf(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
  }
  static std::string shown(const Json& value) { return session::excerpt(value.dump()); }

  const std::string& path_;
  uint64_t line_;
};

// The axis of setting `k` at its start value alone.
std::vector<int> startAxis(size_t k) {
  return {kPlayerSettings[k].value(engineAtStart())};
}

}  // namespace

bool RunDescription::money() const {
  // Compares whole lists, so an axis counts as changed when it holds a second value, even if the
  // start value is among them.
  for (size_t k = kOnTheForm; k < grid.size(); ++k)
    if (grid[k] != startAxis(k)) return true;
  return false;
}

Json RunDescription::toJson() const {
  Json run;
  Json values = Json::array();
  // A run that leaves the table and the player's money at their start
  // values writes the lists of the form's settings alone, as ever.
  size_t lists = grid.size();
  while (lists > kOnTheForm && grid[lists - 1] == startAxis(lists - 1)) --lists;
  // One changed axis past the form's brings all the lists back, so a grid has one of two lengths,
  // kOnTheForm or the full count. readRun refuses any other length, as it could not tell which
  // axes were left out.
  if (lists > kOnTheForm) lists = grid.size();
  for (size_t k = 0; k < lists; ++k) values.push_back(grid[k]);
  run["grid"] = values;
  // Random sessions win over files: with `random` set, the files are not written. readRun chooses
  // in the same order.
  if (random) {
    run["inputs"]["random"] = {{"sessions", random->sessions},
                               {"spins", random->spins},
                               {"wheel_seed", random->wheelSeed}};
  } else {
    run["inputs"]["files"] = Json::array();
    for (const File& file : files)
      run["inputs"]["files"].push_back(
          {{"path", file.path}, {"bytes", file.bytes}, {"fnv1a", file.fnv1a}});
  }
  // Left out when the run is not cut; readRun takes a missing "cut" as just that.
  if (cut) run["cut"] = {{"session_spins", cut->spins}, {"sessions", cut->sessions}};
  run["start_time"] = startSeconds;
  run["pause"] = pauseMs;
  return run;
}

// For example, 2 settings on 3 random sessions of 500 spins with wheel seed 7, start time 0 and
// pause 250 give "2 settings, each on 3 random sessions of 500 spins (wheel seed 7); start time 0,
// pause 250 ms".
std::string RunDescription::heading(size_t settings) const {
  std::string text = std::to_string(settings) + (settings == 1 ? " setting" : " settings");
  if (random) {
    text += ", each on " + std::to_string(random->sessions) + " random sessions of " +
            std::to_string(random->spins) + " spins (wheel seed " +
            std::to_string(random->wheelSeed) + ")";
  } else {
    text += ", each on " + std::to_string(files.size()) + (files.size() == 1 ? " file" : " files");
    std::string names;
    // Names the first three files at most: five files a to e read "5 files (a, b, c, ...)".
    for (size_t i = 0; i < files.size() && i < 3; ++i)
      names += (i ? ", " : "") + session::excerpt(files[i].path);
    if (files.size() > 3) names += ", ...";
    text += " (" + names + ")";
  }
  if (cut)
    text += ", cut into " + std::to_string(cut->sessions) + " sessions of " +
            std::to_string(cut->spins) + " spins";
  text +=
      "; start time " + std::to_string(startSeconds) + ", pause " + std::to_string(pauseMs) + " ms";
  return text;
}

RunDescription readRun(const Json& run, const std::string& path) {
  const LineReader read(path, 1);
  RunDescription d;
  const Json& grid = read.array(read.member(run, "grid", "run.grid"), "run.grid");
  if (grid.size() != d.grid.size() && grid.size() != kOnTheForm)
    read.refuse("\"run.grid\" holds " + std::to_string(grid.size()) + " lists, not " +
                std::to_string(kOnTheForm) + " or " + std::to_string(d.grid.size()));
  // Fills in the lists toJson left out, from this program's own start values: changing a start
  // value changes what a short grid means.
  for (size_t k = grid.size(); k < d.grid.size(); ++k) d.grid[k] = startAxis(k);
  for (size_t k = 0; k < grid.size(); ++k) {
    const std::string name = "run.grid." + std::string(kPlayerSettings[k].names().column);
    for (const Json& value : read.array(grid[k], name))
      d.grid[k].push_back(static_cast<int>(read.signedWhole(
          value, name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  }
  const Json& inputs = read.member(run, "inputs", "run.inputs");
  // Inputs that are no object fall through to the files branch, where member() refuses them by
  // name.
  if (inputs.is_object() && inputs.contains("random")) {
    const Json& random = inputs["random"];
    RunDescription::Random r;
    r.sessions = read.whole(read.member(random, "sessions", "run.inputs.random.sessions"),
                            "run.inputs.random.sessions", 1, kMaxSessionsInAll);
    r.spins = read.whole(read.member(random, "spins", "run.inputs.random.spins"),
                         "run.inputs.random.spins", 0, session::kMaxRandomSpins);
    r.wheelSeed =
        read.whole(read.member(random, "wheel_seed", "run.inputs.random.wheel_seed"),
                   "run.inputs.random.wheel_seed", 0, std::numeric_limits<uint64_t>::max());
    d.random = r;
  } else {
    const Json& files =
        read.array(read.member(inputs, "files", "run.inputs.files"), "run.inputs.files");
    if (files.empty() || files.size() > kMaxSessionsInAll)
      read.refuse("\"run.inputs.files\" holds " + std::to_string(files.size()) +
                  " files, not 1 to " + std::to_string(kMaxSessionsInAll));
    for (const Json& file : files) {
      RunDescription::File f;
      f.path =
          read.text(read.member(file, "path", "run.inputs.files.path"), "run.inputs.files.path");
      f.bytes = read.whole(read.member(file, "bytes", "run.inputs.files.bytes"),
                           "run.inputs.files.bytes", 0, std::numeric_limits<uint64_t>::max());
      f.fnv1a = read.whole(read.member(file, "fnv1a", "run.inputs.files.fnv1a"),
                           "run.inputs.files.fnv1a", 0, std::numeric_limits<uint64_t>::max());
      d.files.push_back(std::move(f));
    }
  }
  if (run.is_object() && run.contains("cut")) {
    const Json& cut = run["cut"];
    RunDescription::Cut c;
    c.spins = read.whole(read.member(cut, "session_spins", "run.cut.session_spins"),
                         "run.cut.session_spins", 1, std::numeric_limits<uint64_t>::max());
    c.sessions = read.whole(read.member(cut, "sessions", "run.cut.sessions"), "run.cut.sessions", 1,
                            kMaxSessionsInAll);
    d.cut = c;
  }
  d.startSeconds = read.signedWhole(read.member(run, "start_time", "run.start_time"),
                                    "run.start_time", 0, session::kMaxStartSeconds);
  d.pauseMs = read.signedWhole(read.member(run, "pause", "run.pause"), "run.pause", 0,
                               session::kMaxPauseMs);
  return d;
}

// `shard` counts from 1 and `shards` must not be 0. Each slice ends where the next begins, so no
// task is lost or played twice: 10 tasks in 3 shards give 0 to 3, 3 to 6 and 6 to 10, each end
// excluded.
Slice sliceOf(uint64_t shard, uint64_t shards, uint64_t tasks) {
  // floor(tasks * i / shards), without overflow for up to a million shards.
  const auto cut = [&](uint64_t i) { return tasks / shards * i + tasks % shards * i / shards; };
  return {shard, shards, cut(shard - 1), cut(shard)};
}

std::string partHeader(const RunDescription& run, const Slice& slice) {
  Json header;
  header["format"] = kPartFormat;
  header["version"] = session::programVersion();
  header["shard"] = slice.shard;
  header["shards"] = slice.shards;
  header["first_task"] = slice.first;
  header["end_task"] = slice.end;
  header["run"] = run.toJson();
  // dump() without an indent puts no line break in its output and escapes those inside texts, so
  // the header stays one line even with an odd file path.
  return header.dump() + "\n";
}

// A number's place is its only label: readPartRecords picks each by index, 0 to 11 here and 12 to
// 14 for the money.
void appendSessionRecord(std::string& out, uint64_t task, const SessionFigures& f, bool money) {
  Json record = {task,         f.spins,     f.liveBets, f.staked, f.net, f.drawdown,
                 f.highestBet, f.tableEnds, f.xx,       f.xs,     f.ss,  f.longestLosingRun};
  if (money) {
    record.push_back(static_cast<int>(f.money.end));
    record.push_back(f.money.tableMaxHits);
    record.push_back(f.money.needed);
  }
  out += record.dump();
  out += '\n';
}

PartHeader readPartHeader(std::istream& in, const std::string& path) {
  const LineReader read(path, 1);
  std::string line;
  std::getline(in, line);
  // Parsing with exceptions off gives a discarded value for bad JSON, so an empty file or another
  // kind of file gets the plain refusal below.
  const Json header = Json::parse(line, nullptr, false);
  const auto format = header.is_object() ? header.find("format") : header.end();
  if (header.is_discarded() || !header.is_object() || format == header.end() ||
      !format->is_string() || !format->get<std::string>().starts_with("kelvora-sweep part"))
    read.refuse("not a part written by kelvora-sweep --shard");
  // A text with the right beginning but another ending is a part in a different format, and gets a
  // message that says what to do.
  if (*format != kPartFormat)
    read.refuse("a part of the format \"" + session::excerpt(format->get<std::string>()) +
                "\"; this kelvora-sweep reads \"" + std::string(kPartFormat) +
                "\" (play the shards again with this version)");
  PartHeader part;
  part.version = read.text(read.member(header, "version", "version"), "version");
  part.description = readRun(read.member(header, "run", "run"), path);
  // Written anew from what was read, not copied from the header, so that a grid with its start
  // values spelled out and one without them come to the same JSON.
  part.run = part.description.toJson();
  Slice& slice = part.slice;
  // Read before the shard, whose upper limit it is; likewise `first` before `end`, which may equal
  // it: an empty slice is valid.
  slice.shards = read.whole(read.member(header, "shards", "shards"), "shards", 1, kMostShards);
  slice.shard = read.whole(read.member(header, "shard", "shard"), "shard", 1, slice.shards);
  slice.first = read.whole(read.member(header, "first_task", "first_task"), "first_task", 0,
                           std::numeric_limits<uint64_t>::max());
  slice.end = read.whole(read.member(header, "end_task", "end_task"), "end_task", slice.first,
                         std::numeric_limits<uint64_t>::max());
  return part;
}

// `sink` gets each session as soon as its line is checked, before the end of the part is known to
// be right, so a caller must be ready to drop what it gathered when this throws.
void readPartRecords(
    std::istream& in, const std::string& path, const Slice& slice, bool money,
    const std::function<void(uint64_t task, const SessionFigures&, uint64_t line)>& sink) {
  const size_t numbers = money ? 15 : 12;
  uint64_t expected = slice.first;
  uint64_t lineNumber = 1;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const LineReader read(path, lineNumber);
    const Json record = Json::parse(line, nullptr, false);
    if (record.is_discarded() || !record.is_array() || record.size() != numbers)
      read.refuse("not a session's figures (a list of " + std::to_string(numbers) + " numbers)");
    const uint64_t task = read.whole(record[0], "task", 0, std::numeric_limits<uint64_t>::max());
    // Tasks must follow one another without a gap or a repeat: in a slice from 3 to 6, a second 4
    // is refused with "session 4 where 5 was due".
    if (task != expected)
      read.refuse("session " + std::to_string(task) + " where " + std::to_string(expected) +
                  " was due");
    if (task >= slice.end) read.refuse("more sessions than its slice holds");
    SessionFigures f;
    f.spins = read.signedWhole(record[1], "spins", 0, kMost);
    // Bounded by the spins just read, as the losing run is by the live bets further down, so the
    // order of these reads matters.
    f.liveBets = read.signedWhole(record[2], "live_bets", 0, f.spins);
    f.staked = read.signedWhole(record[3], "staked", 0, kMost);
    // Each bet returns at least nothing: a session loses at most what it staked.
    f.net = read.signedWhole(record[4], "net", -f.staked, kMost);
    f.drawdown = read.signedWhole(record[5], "drawdown", 0, kMost);
    f.highestBet = read.signedWhole(record[6], "highest_bet", 0, kMost);
    f.tableEnds = read.signedWhole(record[7], "table_ends", 0, kMost);
    f.xx = read.real(record[8], "xx", 0.0);
    f.xs = read.real(record[9], "xs", std::nullopt);
    f.ss = read.real(record[10], "ss", 0.0);
    f.longestLosingRun = read.signedWhole(record[11], "longest_losing_run", 0, f.liveBets);
    if (money) {
      // Checked before the cast, so no other number becomes a MoneyEnd. The enum's numbers are
      // part of the format: renumbering them would change what written parts mean.
      f.money.end = static_cast<session::MoneyEnd>(read.whole(record[12], "money_end", 0, 3));
      // The record does not repeat the spins for the money; they are the session's own.
      f.money.spins = f.spins;
      f.money.tableMaxHits = read.signedWhole(record[13], "table_max_hits", 0, kMost);
      f.money.needed = read.signedWhole(record[14], "needed", 0, kMost);
    }
    sink(task, f, lineNumber);
    ++expected;
  }
  // getline stops alike at the end and at a read error. Asked first, so that a failing disk is not
  // reported as an unfinished shard.
  if (in.bad()) throw SweepError("cannot read " + session::excerpt(path));
  // Too many sessions were refused in the loop, so a difference here means too few: a slice from 3
  // to 6 with two records leaves `expected` at 5 and reports 2 of its 3 sessions.
  if (expected != slice.end)
    LineReader(path, lineNumber)
        .refuse("ends after " + std::to_string(expected - slice.first) + " of its " +
                std::to_string(slice.end - slice.first) + " sessions (an unfinished shard?)");
}

}  // namespace kelvora::sweep
