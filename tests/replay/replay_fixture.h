// SPDX-License-Identifier: GPL-3.0-or-later
// Runs kelvora-replay in the test's process and reads its JSONL records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "session/session.h"
#include "tests/support/scratch_dir.h"
#include "tools/replay/command.h"

namespace kelvora::replay::testing {

// The play these tests drive is the session library's.
using namespace kelvora::session;

inline constexpr int64_t kStartSeconds = 1'700'000'000;
inline constexpr int64_t kStartMs = kStartSeconds * 1000;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// The script goes in on standard input when `args` name "-" as the script;
// every file is read and written through `fs`.
inline RunResult runReplay(const std::vector<std::string>& args, const std::string& script = "",
                           FileSystem& fs = standardFileSystem()) {
  std::istringstream in(script);
  std::ostringstream out, err;
  RunResult result;
  result.status = runCommandLine(args, in, out, err, kStartSeconds + 12345, fs);
  result.out = out.str();
  result.err = err.str();
  return result;
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One record: every key with the raw JSON text of its value.
class Record {
 public:
  explicit Record(const std::string& json) {
    size_t i = 1;  // past '{'
    while (i < json.size() && json[i] == '"') {
      const size_t keyEnd = json.find('"', i + 1);
      const std::string key = json.substr(i + 1, keyEnd - i - 1);
      size_t v = keyEnd + 2;  // past '":'
      size_t end = v;
      if (json[v] == '"') {
        for (end = v + 1; json[end] != '"'; ++end)
          if (json[end] == '\\') ++end;
        ++end;
      } else if (json[v] == '[') {
        end = json.find(']', v) + 1;
      } else {
        end = json.find_first_of(",}", v);
      }
      values_[key] = json.substr(v, end - v);
      keys_.push_back(key);
      i = end + 1;
    }
  }
  const std::vector<std::string>& keys() const { return keys_; }
  bool has(const std::string& key) const { return values_.count(key) > 0; }
  const std::string& raw(const std::string& key) const { return values_.at(key); }
  int64_t number(const std::string& key) const { return std::stoll(raw(key)); }
  // A string value without its quotes (the tests' strings hold no escapes).
  std::string text(const std::string& key) const {
    const std::string& r = raw(key);
    return r.substr(1, r.size() - 2);
  }
  std::vector<int> list(const std::string& key) const {
    std::vector<int> numbers;
    std::string inner = raw(key).substr(1, raw(key).size() - 2);
    std::istringstream in(inner);
    for (std::string item; std::getline(in, item, ',');) numbers.push_back(std::stoi(item));
    return numbers;
  }

 private:
  std::vector<std::string> keys_;
  std::map<std::string, std::string> values_;
};

inline std::vector<Record> records(const std::string& jsonl) {
  std::vector<Record> out;
  for (const std::string& line : splitLines(jsonl)) out.emplace_back(line);
  return out;
}

// A fresh folder of its own for each test, removed afterwards.
class ScratchDir : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return scratch_.file(name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  kelvora::testing::ScratchDir scratch_{"kelvora-replay"};
  const std::filesystem::path& dir_ = scratch_.path();
};

}  // namespace kelvora::replay::testing
