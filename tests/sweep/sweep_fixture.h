// SPDX-License-Identifier: GPL-3.0-or-later
// Runs kelvora-sweep (and kelvora-replay) in the test's process, in a scratch
// folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "tests/support/scratch_dir.h"
#include "tools/replay/command.h"
#include "tools/sweep/command.h"

namespace kelvora::sweep::testing {

inline constexpr int64_t kStartSeconds = 1'700'000'000;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// The sweep's files go through `disk` (the real file system by default).
inline RunResult runSweepArgs(const std::vector<std::string>& args, FileSystem* disk = nullptr) {
  std::ostringstream out, err;
  RunResult result;
  StandardFileSystem standard;
  result.status = runSweep(args, out, err, kStartSeconds + 777, false, disk ? *disk : standard);
  result.out = out.str();
  result.err = err.str();
  return result;
}

inline RunResult runReplayArgs(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  RunResult result;
  result.status = replay::runCommandLine(args, in, out, err, kStartSeconds + 777);
  result.out = out.str();
  result.err = err.str();
  return result;
}

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The objects of a JSON lines text, one a line.
inline std::vector<nlohmann::json> readJsonl(const std::string& text) {
  std::vector<nlohmann::json> objects;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) objects.push_back(nlohmann::json::parse(line));
  return objects;
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder, also the state and config homes, removed after the test.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch_.holdHomes("", ""); }

  std::string path(const std::string& name) const { return scratch_.file(name); }
  // The names of the files in the scratch folder.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  kelvora::testing::ScratchDir scratch_{"kelvora-sweep"};
  const std::filesystem::path& dir_ = scratch_.path();
};

}  // namespace kelvora::sweep::testing
