// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch folder for tests, benchmarks and fuzzers: made fresh under
// TMPDIR (/tmp when TMPDIR is a long path), or a folder the caller names,
// and removed with all it holds when it goes. Needs only the standard
// library and POSIX, so that the fuzz build (no GoogleTest) and the
// benchmarks can use it too.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace kelvora::testing {

// Where scratch folders go: TMPDIR, unless its path is long. Messages quote
// a path cut to 60 characters, and the tests that compare whole messages
// need the paths of their files to stay shorter than that.
inline std::filesystem::path scratchBase() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  constexpr size_t kLongest = 16;
  if (base.native().size() > kLongest && ::access("/tmp", W_OK | X_OK) == 0) return "/tmp";
  return base;
}

class ScratchDir {
 public:
  // `prefix` starts the folder's name; mkdtemp makes the rest unique, so two
  // runs at once never share a folder.
  explicit ScratchDir(std::string_view prefix = "kelvora",
                      const std::filesystem::path& base = scratchBase()) {
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("no scratch folder in " + base.string());
    path_ = pattern;
  }
  ~ScratchDir() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` in the folder.
  std::string file(std::string_view name) const { return (path_ / name).string(); }

  // Removes all the folder holds, keeping the folder.
  void clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      std::filesystem::remove_all(entry.path());
  }
  bool empty() const { return std::filesystem::is_empty(path_); }

  // Points XDG_STATE_HOME and XDG_CONFIG_HOME at `state` and `config` in this
  // folder (the folder itself for an empty name), so that nothing the code
  // under test keeps reaches the real home. They get back what they held
  // when the folder goes.
  void holdHomes(std::string_view state = "state", std::string_view config = "config") {
    setEnv("XDG_STATE_HOME", in(state));
    setEnv("XDG_CONFIG_HOME", in(config));
  }

  // Sets the environment variable `name` until the folder goes.
  void setEnv(const std::string& name, const std::string& value) {
    const char* old = ::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::string in(std::string_view name) const { return name.empty() ? path_.string() : file(name); }
  std::filesystem::path path_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace kelvora::testing
