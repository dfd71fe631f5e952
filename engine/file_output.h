// Saving a file so that it is either whole or as it was: the bytes go to a
// temporary file beside the chosen one, which replaces it only when complete.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kelvora {

// The step of a save that fails when the disk is full: writing the bytes into
// the file opened for them. Tests hand in one that fails.
class FileOutput {
 public:
  virtual ~FileOutput() = default;
  // Writes all of `bytes` to `file` and flushes them; false if they did not all reach it.
  virtual bool write(std::FILE* file, std::string_view bytes) = 0;
};

class StandardFileOutput : public FileOutput {
 public:
  bool write(std::FILE* file, std::string_view bytes) override;
};

// Creates the file at `path`, or replaces an existing one, with exactly `bytes`.
// A regular file is replaced only by a complete new one that keeps its
// permission bits, and only when it could have been written in place; a
// symbolic link is followed. On failure nothing at `path` has changed, no
// temporary file is left, and an EngineError says "Cannot create file <path>"
// (no file can be made or replaced there) or "Stream write error".
void saveFile(const std::string& path, std::string_view bytes, FileOutput& output);

}  // namespace kelvora
