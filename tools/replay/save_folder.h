// SPDX-License-Identifier: GPL-3.0-or-later
// Where a script's saves go. A script is input from elsewhere, so its `save
// PATH` lines write only below one folder: the one the replay was started
// in, or the one --save-dir names. PATH is taken relative to that folder and
// never climbs out of it: an absolute path or a ".." is refused when the
// script is read, and a symbolic link on the way that leads out of the
// folder is refused when the save is made. (A session journal's saves are
// never written again: they are answered from the journal.)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_system.h"
#include "session/script.h"

namespace kelvora::replay {

// Why `path` is no path a script may save to, if it is not: the bare reason.
std::optional<std::string> savePathRefusal(std::string_view path);

// Refuses a script that saves to such a path: ScriptError("line K: ...") for
// the first one.
void checkSavePaths(const session::Script& script);

// The file system of a session's saves, over `under`: every path a save
// names is taken relative to the folder, and a save whose file (at the end
// of its links) would not be below the folder fails.
class SaveFolder : public ForwardingFileSystem {
 public:
  // "." is the folder the program runs in, whose paths stay as they are.
  SaveFolder(std::string folder, FileSystem& under)
      : ForwardingFileSystem(under), folder_(std::move(folder)) {}

  int lstat(const std::string& path, struct stat& status) override;
  int stat(const std::string& path, struct stat& status) override;
  ssize_t readlink(const std::string& path, char* buffer, size_t size) override;
  std::optional<std::string> realPath(const std::string& path) override;
  int open(const std::string& path, int flags, mode_t mode) override;
  int link(const std::string& from, const std::string& to) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  bool listFolder(const std::string& folder, std::vector<std::string>& names) override;

  // Throws FileError, "Cannot create file PATH: ..." for a path that leads
  // out of the folder.
  void save(const std::string& path, std::string_view bytes) override;

 private:
  std::string inFolder(const std::string& path) const;

  std::string folder_;
};

}  // namespace kelvora::replay
