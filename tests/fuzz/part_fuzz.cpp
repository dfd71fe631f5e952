// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's part reader on any bytes, and a whole --merge of them.
//
// What must hold: a part is read or refused with "PATH: line K: ..." (K a
// line of the part) and a short, printable message, never a crash or
// undefined behaviour; what it reads is what the part says, exactly (a
// session's figures written again give the same values, each in its range,
// and the run written again reads back the same); a merge of the part exits
// 0 with its report and file, or 2 with nothing written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/file_system.h"
#include "session/excerpt.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/scratch_dir.h"
#include "tools/sweep/command.h"
#include "tools/sweep/part.h"

namespace kelvora::fuzz {
namespace {

using sweep::Json;
using sweep::SessionFigures;

constexpr std::string_view kName = "part.jsonl";

const testing::ScratchDir& scratchDir() {
  static const testing::ScratchDir folder("kelvora-part-fuzz");
  return folder;
}

// A refusal names the part and a line it has, and says why in a few words.
void checkRefusal(const std::string& message, std::string_view path, size_t lines) {
  const std::string start = std::string(path) + ": line ";
  check(message.rfind(start, 0) == 0, "a refusal names the part and its line", message);
  const size_t digits = message.find_first_not_of("0123456789", start.size());
  check(digits != start.size() && digits != std::string::npos &&
            message.compare(digits, 2, ": ") == 0,
        "a refusal gives its line as a number, then why", message);
  const uint64_t line = std::stoull(message.substr(start.size(), digits - start.size()));
  check(line >= 1 && line <= std::max<size_t>(lines, 1), "a refusal's line is one of the part's",
        message);
  check(message.size() < 8 * session::kExcerptLength + 400, "a refusal is short", message);
  check(session::validText(message), "a refusal is UTF-8 without NUL", message);
  for (const char c : message)
    check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a refusal holds no control byte",
          message);
}

// The figures read from `line` are its values: written again, each is the
// same number, and each is in its range.
void checkFigures(std::string_view line, uint64_t task, const SessionFigures& f, bool money) {
  const Json original = Json::parse(line);
  std::string again;
  sweep::appendSessionRecord(again, task, f, money);
  const Json written = Json::parse(again);
  check(original.is_array() && original.size() == written.size(),
        "a session's figures are a list of its size", std::string(line));
  for (size_t k = 0; k < written.size(); ++k)
    check(original[k].is_number() && original[k] == written[k],
          "a figure is read as the part writes it", std::string(line) + "\nread as " + again);
  check(f.spins >= 0 && f.liveBets >= 0 && f.liveBets <= f.spins && f.staked >= 0 &&
            f.net >= -f.staked && f.drawdown >= 0 && f.highestBet >= 0 && f.tableEnds >= 0 &&
            f.xx >= 0 && f.ss >= 0 && f.longestLosingRun >= 0 && f.longestLosingRun <= f.liveBets,
        "a figure is in its range", std::string(line));
}

void readDirectly(std::string_view input) {
  const std::string path(kName);
  const size_t lines = static_cast<size_t>(std::count(input.begin(), input.end(), '\n')) + 1;
  std::istringstream in{std::string(input)};
  sweep::PartHeader header;
  try {
    header = sweep::readPartHeader(in, path);
  } catch (const sweep::SweepError& e) {
    checkRefusal(e.what(), path, lines);
    return;
  }
  const std::string run = header.description.toJson().dump();
  check(sweep::readRun(Json::parse(run), path).toJson().dump() == run,
        "the run read is the run written again", run);
  // The lines after the header, to compare each session with what it says.
  std::istringstream text{std::string(input)};
  std::string line;
  std::getline(text, line);
  try {
    const bool money = header.description.money();
    sweep::readPartRecords(in, path, header.slice, money,
                           [&](uint64_t task, const SessionFigures& f, uint64_t) {
                             std::getline(text, line);
                             checkFigures(line, task, f, money);
                           });
  } catch (const sweep::SweepError& e) {
    checkRefusal(e.what(), path, lines);
  }
}

void mergeWhole(std::string_view input) {
  const testing::ScratchDir& scratch = scratchDir();
  scratch.clear();
  const std::string part = scratch.file(kName), csv = scratch.file("out.csv");
  std::ofstream(part, std::ios::binary) << input;
  std::ostringstream out, err;
  StandardFileSystem disk;
  const int status = sweep::runSweep({"--merge", part, "--csv", csv}, out, err,
                                     int64_t{1'700'000'000}, false, disk);
  const std::string errors = err.str();
  check(status == 0 || status == 2, "a merge exits 0 or 2", errors);
  check(session::validText(errors), "standard error is UTF-8 without NUL", errors);
  if (status == 2) {
    check(out.str().empty(), "a refusal prints no report", out.str());
    check(!std::filesystem::exists(csv), "a refusal writes no file", errors);
    check(errors.rfind("kelvora-sweep: ", 0) == 0 && errors.back() == '\n',
          "a refusal is one line of the program's", errors);
  } else {
    check(!out.str().empty() && std::filesystem::exists(csv), "a merge writes its report");
  }
}

}  // namespace
}  // namespace kelvora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  kelvora::fuzz::readDirectly(input);
  kelvora::fuzz::mergeWhole(input);
  return 0;
}
