// SPDX-License-Identifier: GPL-3.0-or-later
// A whole replay in memory: options, script, records or summary, chart.
//
// An input is a line of options, separated by spaces, then the script, which
// goes in on standard input. So that a run touches nothing outside a scratch
// folder of its own, only options are kept (never a script path: the script
// is always "-"), the chart is moved into the scratch folder, the saves go to
// its folder "saves" (--save-dir), and --random runs at most 2000 spins. A
// `save` line keeps its kind of path: a plain one becomes a name there, an
// absolute one an absolute path into the scratch folder, one with ".." the
// name one folder up.
//
// What must hold: the exit status is 0, 1 or 2; 2 means nothing was written
// (no output, no file); a script that saves to an absolute path or through
// ".." is refused; no save lands outside the folder of saves; standard output
// and standard error are UTF-8; every JSONL record parses as a JSON object; a
// chart is a whole SVG document; a numbers log holds only numbers and CR LF.
// And, with the script played again on a session of its own, after every
// event what is lit is what is scored (PlayCheck).

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert.h"
#include "engine/play_check.h"
#include "session/excerpt.h"
#include "session/script.h"
#include "session/session.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/scratch_dir.h"
#include "tools/replay/command.h"

namespace kelvora::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxArguments = 16;
constexpr uint64_t kMaxRandomSpins = 2000;
// Saves past these many go to a missing folder: they fail at once, without
// flushing a file to the disk.
constexpr int kMaxSavesWritten = 4;

// The run's scratch folder, removed at exit.
const testing::ScratchDir& scratchDir() {
  static const testing::ScratchDir folder("kelvora-fuzz");
  return folder;
}

const fs::path& scratch() {
  return scratchDir().path();
}

// Where the saves go, in the scratch folder.
fs::path saves() {
  return scratch() / "saves";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The options of the first line, made safe to run (see above); false if the
// input asks for more work than a fuzzer's run should take.
bool takeArguments(std::string_view line, std::vector<std::string>& args, bool& jsonl,
                   bool& random) {
  for (size_t begin = 0; begin <= line.size() && args.size() < kMaxArguments;) {
    size_t end = line.find(' ', begin);
    if (end == std::string_view::npos) end = line.size();
    std::string arg(line.substr(begin, end - begin));
    begin = end + 1;
    if (arg.size() < 2 || arg.front() != '-') continue;  // a script path, or "-"
    if (arg.rfind("--save-dir", 0) == 0) continue;       // the saves' folder is the fuzzer's
    if (arg == "--jsonl") jsonl = true;
    if (arg == "--plot" || (arg.rfind("--plot=", 0) == 0 && arg.size() > 7))
      arg = "--plot=" + (scratch() / "chart.svg").string();
    if (arg.rfind("--random", 0) == 0) {
      random = true;
      const size_t eq = arg.find('=');
      const std::optional<uint64_t> spins =
          eq == std::string::npos
              ? std::nullopt
              : parseWholeNumber(std::string_view(arg).substr(eq + 1), UINT64_MAX);
      if (spins && *spins > kMaxRandomSpins) return false;
    }
    args.push_back(std::move(arg));
  }
  args.push_back("--save-dir=" + saves().string());
  if (!random) args.push_back("-");
  return true;
}

// The script with the path of every `save` line moved into the scratch folder
// (a path that is not UTF-8 stays, to be refused); `escapes` tells whether a
// save's path is absolute or climbs with "..".
std::string safeScript(std::string_view text, bool& escapes) {
  std::string out;
  int saves = 0;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(begin, end - begin);
    begin = end;
    const size_t word = line.find_first_not_of(" \t");
    const bool save = word != std::string_view::npos && line.substr(word, 4) == "save" &&
                      line.size() > word + 4 && (line[word + 4] == ' ' || line[word + 4] == '\t');
    if (!save) {
      out.append(line);
      continue;
    }
    std::string_view path = line.substr(word + 5);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.remove_suffix(1);
    if (!session::validText(path)) {
      out.append(line);
      continue;
    }
    const std::string name = "log" + std::to_string(path.size() % 3) +
                             (path.size() % 2 == 0 ? ".txt" : "");  // "log1" gets ".txt"
    std::string target = ++saves <= kMaxSavesWritten ? name : "missing/" + name;
    std::string_view given = path;  // as the script's reader takes it
    while (!given.empty() && (given.front() == ' ' || given.front() == '\t'))
      given.remove_prefix(1);
    while (!given.empty() && (given.back() == ' ' || given.back() == '\t')) given.remove_suffix(1);
    if (given.starts_with('/')) {
      target = (scratch() / name).string();
      escapes = true;
    } else if (given == ".." || given.starts_with("../") || given.find("/../") != given.npos ||
               given.ends_with("/..")) {
      target = "../" + name;
      escapes = true;
    }
    out.append(line.substr(0, word + 5)).append(target);
    out.append(line.substr(word + 5 + path.size()));  // the line's end
  }
  return out;
}

// A strict reader of the JSON the records use: objects, arrays, strings,
// numbers, true, false and null.
class Json {
 public:
  explicit Json(std::string_view text) : text_(text) {}
  bool wholeObject() { return object() && at_ == text_.size(); }

 private:
  bool eat(char c) {
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  bool object() {
    if (!eat('{')) return false;
    if (eat('}')) return true;
    do {
      if (!string() || !eat(':') || !value()) return false;
    } while (eat(','));
    return eat('}');
  }
  bool array() {
    if (!eat('[')) return false;
    if (eat(']')) return true;
    do {
      if (!value()) return false;
    } while (eat(','));
    return eat(']');
  }
  bool string() {
    if (!eat('"')) return false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      if (e == 'u') {
        for (int k = 0; k < 4; ++k)
          if (at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_++])))
            return false;
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }
  // Digits, at least one; false if none.
  bool digits() {
    const size_t from = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > from;
  }
  // JSON's numbers: the records' whole numbers and the statistics' fractions.
  bool number() {
    eat('-');
    const size_t whole = at_;
    if (!digits() || (text_[whole] == '0' && at_ - whole > 1)) return false;
    if (eat('.') && !digits()) return false;
    if (eat('e') || eat('E')) {
      if (!eat('+')) eat('-');
      if (!digits()) return false;
    }
    return true;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  bool value() {
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return object();
      case '[':
        return array();
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  std::string_view text_;
  size_t at_ = 0;
};

// Plays a script that reads on a session of its own (its saves left out, so
// no file is written twice) and checks the rules of play after every event.
void checkPlay(const std::string& text) {
  constexpr int64_t kStartMs = 1'700'000'000'000;
  constexpr int64_t kPauseMs = 1000;
  session::Session session(kStartMs, kPauseMs);
  session::Script script;
  try {
    script = session::parseScript(text, session.engine());
    session::checkTimeline(script, kStartMs, kPauseMs);
  } catch (const session::ScriptError&) {
    return;
  }
  PlayCheck rules;
  for (const session::Event& event : script) {
    if (event.kind == session::EventKind::Save) continue;
    session.run(event);
    if (const std::optional<std::string> broken = rules.afterEvent(session.engine()))
      check(false, "what is lit is what is scored",
            "line " + std::to_string(event.line) + ": " + *broken);
  }
}

}  // namespace
}  // namespace kelvora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvora::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  std::vector<std::string> args;
  bool jsonl = false, random = false;
  if (!takeArguments(input.substr(0, newline), args, jsonl, random))
    return -1;  // not worth keeping
  bool escapes = false;
  const std::string script =
      newline == std::string_view::npos ? "" : safeScript(input.substr(newline + 1), escapes);

  scratchDir().clear();
  fs::create_directory(saves());
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = kelvora::replay::runCommandLine(args, in, out, err, int64_t{1'700'000'000});
  const std::string output = out.str();
  const std::string errors = err.str();

  check(status == 0 || status == 1 || status == 2, "the exit status is 0, 1 or 2", errors);
  if (status == 2) {
    check(output.empty(), "a refusal prints nothing on standard output", output);
    check(fs::is_empty(saves()) &&
              std::distance(fs::directory_iterator(scratch()), fs::directory_iterator()) == 1,
          "a refusal writes no file", errors);
  }
  const bool help = output.rfind("Usage: ", 0) == 0;
  // (--random reads no script.)
  if (escapes && !help && !random)
    check(status == 2, "a save to an absolute path or through \"..\" is refused", errors);
  check(kelvora::session::validText(output), "standard output is UTF-8 without NUL", output);
  check(kelvora::session::validText(errors), "standard error is UTF-8 without NUL", errors);
  if (jsonl && status != 2 && !help) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
      check(Json(line).wholeObject(), "every record is one JSON object", line);
  }
  for (const auto& entry : fs::directory_iterator(scratch())) {
    const std::string name = entry.path().filename().string();
    check(name == "chart.svg" || name == "saves", "no save lands outside the folder of saves",
          name);
    if (name != "chart.svg") continue;
    const std::string bytes = readFile(entry.path());
    check(bytes.rfind("<?xml", 0) == 0 && bytes.ends_with("</svg>\n"), "a chart is whole", bytes);
    check(kelvora::session::validText(bytes), "a chart is UTF-8", bytes);
  }
  for (const auto& entry : fs::directory_iterator(saves())) {
    const std::string bytes = readFile(entry.path());
    check(entry.is_regular_file() && bytes.find_first_not_of("0123456789\r\n") == std::string::npos,
          "a numbers log holds numbers and line ends", bytes);
  }
  checkPlay(script);
  return 0;
}
