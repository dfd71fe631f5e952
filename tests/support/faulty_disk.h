// SPDX-License-Identifier: GPL-3.0-or-later
// The one table of faults of the file system: a FileSystem whose calls fail
// as a list of faults says, for every test of what the program does with a
// file (the numbers log's save, the session journal, a script or a sweep's
// part read, the replay's chart and saves, the sweep's files). Needs only the
// standard library and POSIX.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/file_system.h"

namespace kelvora::testing {

// A fault that fails every call of its step from the first.
inline constexpr int kEvery = 1'000'000;

// Each call is known by its step: "open to write" (an existing file, as a
// save opens the chosen one or a session reopens its journal), "open to
// read" (a script, a journal, a part, a leftover of a killed save), "open
// unnamed" (a new file without a name), "create" (a new file with a name),
// "open folder", "link temp" (naming a save's new file), "link" (the new file
// taking the chosen name), "fsync folder", "list" (the names in a folder), or
// the call's own name ("write", "read", "fdatasync", "realpath", ...).
struct Fault {
  std::string step;
  int error;      // 0 for a write or a read: it takes nothing and says not why
  int from = 1;   // the first call of that step that fails
  int times = 1;  // how many calls in a row fail
};

// The real file system but for the faults; its writes take at most
// `writeAtMost` bytes each when that is not 0.
class FaultyDisk : public FileSystem {
 public:
  explicit FaultyDisk(std::vector<Fault> faults, size_t writeAtMost = 0)
      : faults_(std::move(faults)), fired_(faults_.size()), writeAtMost_(writeAtMost) {}

  int lstat(const std::string& path, struct stat& status) override {
    return failing("lstat") ? -1 : FileSystem::lstat(path, status);
  }
  int stat(const std::string& path, struct stat& status) override {
    return failing("stat") ? -1 : FileSystem::stat(path, status);
  }
  ssize_t readlink(const std::string& path, char* buffer, size_t size) override {
    return failing("readlink") ? -1 : FileSystem::readlink(path, buffer, size);
  }
  std::optional<std::string> realPath(const std::string& path) override {
    if (failing("realpath")) return std::nullopt;
    return FileSystem::realPath(path);
  }
  int open(const std::string& path, int flags, mode_t mode) override {
    return failing(openStep(flags)) ? -1 : FileSystem::open(path, flags, mode);
  }
  int fstat(int fd, struct stat& status) override {
    return failing("fstat") ? -1 : FileSystem::fstat(fd, status);
  }
  int fcntl(int fd, int command, int argument) override {
    return failing("fcntl") ? -1 : FileSystem::fcntl(fd, command, argument);
  }
  int flock(int fd, int operation) override {
    return failing("flock") ? -1 : FileSystem::flock(fd, operation);
  }
  int fchmod(int fd, mode_t mode) override {
    return failing("fchmod") ? -1 : FileSystem::fchmod(fd, mode);
  }
  int ftruncate(int fd, off_t length) override {
    return failing("ftruncate") ? -1 : FileSystem::ftruncate(fd, length);
  }
  ssize_t read(int fd, char* buffer, size_t size) override {
    if (failing("read")) return errno == 0 ? 0 : -1;
    return FileSystem::read(fd, buffer, size);
  }
  ssize_t write(int fd, const char* data, size_t size) override {
    if (failing("write")) return errno == 0 ? 0 : -1;
    return FileSystem::write(fd, data, writeAtMost_ ? std::min(size, writeAtMost_) : size);
  }
  int fsync(int fd) override {
    struct stat status {};
    ::fstat(fd, &status);
    return failing(S_ISDIR(status.st_mode) ? "fsync folder" : "fsync") ? -1 : FileSystem::fsync(fd);
  }
  int fdatasync(int fd) override { return failing("fdatasync") ? -1 : FileSystem::fdatasync(fd); }
  int mkdir(const std::string& path, mode_t mode) override {
    return failing("mkdir") ? -1 : FileSystem::mkdir(path, mode);
  }
  int link(const std::string& from, const std::string& to) override {
    const bool temp = std::filesystem::path(to).filename().string().starts_with(".kelvora-");
    return failing(temp ? "link temp" : "link") ? -1 : FileSystem::link(from, to);
  }
  int rename(const std::string& from, const std::string& to) override {
    return failing("rename") ? -1 : FileSystem::rename(from, to);
  }
  int unlink(const std::string& path) override {
    return failing("unlink") ? -1 : FileSystem::unlink(path);
  }
  int close(int fd) override {
    // A close that fails has closed the descriptor all the same.
    FileSystem::close(fd);
    return failing("close") ? -1 : 0;
  }
  bool listFolder(const std::string& folder, std::vector<std::string>& names) override {
    return !failing("list") && FileSystem::listFolder(folder, names);
  }

  // The steps of the faults that never failed a call: a case that says
  // nothing unless they did.
  std::vector<std::string> unfired() const {
    std::vector<std::string> steps;
    for (size_t i = 0; i < faults_.size(); ++i)
      if (!fired_[i]) steps.push_back(faults_[i].step);
    return steps;
  }

 private:
  static std::string openStep(int flags) {
    if ((flags & O_TMPFILE) == O_TMPFILE) return "open unnamed";
    if (flags & O_CREAT) return "create";
    if (flags & O_DIRECTORY) return "open folder";
    return (flags & O_ACCMODE) == O_RDONLY ? "open to read" : "open to write";
  }

  bool failing(const std::string& step) {
    const int call = ++calls_[step];
    for (size_t i = 0; i < faults_.size(); ++i) {
      const Fault& fault = faults_[i];
      if (fault.step == step && call >= fault.from && call - fault.from < fault.times) {
        fired_[i] = true;
        errno = fault.error;
        return true;
      }
    }
    return false;
  }

  std::vector<Fault> faults_;
  std::vector<bool> fired_;
  size_t writeAtMost_;
  std::map<std::string, int> calls_;
};

}  // namespace kelvora::testing
