#include "tools/replay/save_folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace kelvora::replay {

namespace {

// The folder with every link on the way to it followed, or nothing.
std::optional<std::string> realFolder(const std::string& folder) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr),
                                                         &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

bool isBelow(const std::string& path, const std::string& folder) {
  if (path == folder) return true;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  return path.starts_with(prefix);
}

}  // namespace

std::optional<std::string> savePathRefusal(std::string_view path) {
  if (path.starts_with('/'))
    return "\"save\" takes a path below the folder saves go to, not an absolute path";
  for (size_t from = 0; from <= path.size();) {
    size_t slash = path.find('/', from);
    if (slash == std::string_view::npos) slash = path.size();
    if (path.substr(from, slash - from) == "..")
      return "\"save\" takes a path below the folder saves go to, without \"..\"";
    from = slash + 1;
  }
  return std::nullopt;
}

void checkSavePaths(const Script& script) {
  for (const Event& event : script) {
    if (event.kind != EventKind::Save) continue;
    if (const std::optional<std::string> refusal = savePathRefusal(event.path))
      throw ScriptError("line " + std::to_string(event.line) + ": " + *refusal);
  }
}

std::string SaveFolder::inFolder(const std::string& path) const {
  if (folder_ == "." || path.starts_with('/')) return path;
  return folder_.back() == '/' ? folder_ + path : folder_ + "/" + path;
}

int SaveFolder::lstat(const std::string& path, struct stat& status) {
  return FileOutput::lstat(inFolder(path), status);
}

ssize_t SaveFolder::readlink(const std::string& path, char* buffer, size_t size) {
  return FileOutput::readlink(inFolder(path), buffer, size);
}

int SaveFolder::open(const std::string& path, int flags, mode_t mode) {
  return FileOutput::open(inFolder(path), flags, mode);
}

int SaveFolder::link(const std::string& from, const std::string& to) {
  return FileOutput::link(inFolder(from), inFolder(to));
}

int SaveFolder::rename(const std::string& from, const std::string& to) {
  return FileOutput::rename(inFolder(from), inFolder(to));
}

int SaveFolder::unlink(const std::string& path) {
  return FileOutput::unlink(inFolder(path));
}

bool SaveFolder::listFolder(const std::string& folder, std::vector<std::string>& names) {
  return FileOutput::listFolder(inFolder(folder), names);
}

void SaveFolder::save(const std::string& path, std::string_view bytes) {
  const std::string cannotCreate = "Cannot create file " + path;
  if (savePathRefusal(path)) throw FileError(cannotCreate, EACCES);
  // Where the file is or will be, every link on the way followed: below the
  // folder, or no save at all.
  const SaveTarget target = findSaveTarget(path, *this);
  const std::optional<std::string> root = realFolder(folder_);
  if (!root) throw FileError(cannotCreate, errno);
  const std::optional<std::string> real = realFolder(inFolder(target.folder));
  if (real && !isBelow(*real, *root))
    throw FileError(
        cannotCreate + ": a symbolic link on the way leads out of the folder saves go to", EACCES);
  saveFile(path, bytes, *this);
}

}  // namespace kelvora::replay
