// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/save_folder.h"

#include <cerrno>

namespace kelvora::replay {

using session::Event;
using session::EventKind;
using session::Script;
using session::ScriptError;

namespace {

// This compares text only, so both paths must already be resolved. Equality counts as below
// because save() passes the folder that holds the file, which may be the root itself.
bool isBelow(const std::string& path, const std::string& folder) {
  if (path == folder) return true;
  // The closing slash keeps "/a/saves2" from passing as below "/a/saves". A folder that already
  // ends in one, such as "/", gets no second slash, which no resolved path would match.
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  return path.starts_with(prefix);
}

}  // namespace

// An empty result means the path is accepted. Only whole components are compared, so "a..b" passes
// while "a/../b" is refused.
std::optional<std::string> savePathRefusal(std::string_view path) {
  if (path.starts_with('/'))
    return "\"save\" takes a path below the folder saves go to, not an absolute path";
  // For "a/..", the first round looks at "a" and sets from to 2; the second takes ".." up to the
  // end of the path and refuses it.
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

// An absolute path passes unchanged, so one that realPath returned can be handed back to these
// methods. A relative path must not go through twice, or the folder would be put in front again.
std::string SaveFolder::inFolder(const std::string& path) const {
  if (folder_ == "." || path.starts_with('/')) return path;
  return folder_.back() == '/' ? folder_ + path : folder_ + "/" + path;
}

// The qualified call goes to the base class; an unqualified one would come back to this override.
int SaveFolder::lstat(const std::string& path, struct stat& status) {
  return ForwardingFileSystem::lstat(inFolder(path), status);
}

int SaveFolder::stat(const std::string& path, struct stat& status) {
  return ForwardingFileSystem::stat(inFolder(path), status);
}

std::optional<std::string> SaveFolder::realPath(const std::string& path) {
  return ForwardingFileSystem::realPath(inFolder(path));
}

ssize_t SaveFolder::readlink(const std::string& path, char* buffer, size_t size) {
  return ForwardingFileSystem::readlink(inFolder(path), buffer, size);
}

int SaveFolder::open(const std::string& path, int flags, mode_t mode) {
  return ForwardingFileSystem::open(inFolder(path), flags, mode);
}

int SaveFolder::link(const std::string& from, const std::string& to) {
  return ForwardingFileSystem::link(inFolder(from), inFolder(to));
}

int SaveFolder::rename(const std::string& from, const std::string& to) {
  return ForwardingFileSystem::rename(inFolder(from), inFolder(to));
}

int SaveFolder::unlink(const std::string& path) {
  return ForwardingFileSystem::unlink(inFolder(path));
}

bool SaveFolder::listFolder(const std::string& folder, std::vector<std::string>& names) {
  return ForwardingFileSystem::listFolder(inFolder(folder), names);
}

void SaveFolder::save(const std::string& path, std::string_view bytes) {
  const std::string cannotCreate = "Cannot create file " + path;
  // The text is checked again because a save can reach this method without checkSavePaths having
  // run.
  if (savePathRefusal(path)) throw FileError(cannotCreate, EACCES);
  // Where the file is or will be, every link on the way followed: below the
  // folder, or no save at all.
  const SaveTarget target = findSaveTarget(path, *this);
  // The file system underneath is asked directly, since this class's own realPath would turn
  // "saves" into "saves/saves".
  const std::optional<std::string> root = under().realPath(folder_);
  if (!root) throw FileError(cannotCreate, errno);
  const std::optional<std::string> real = under().realPath(inFolder(target.folder));
  if (real && !isBelow(*real, *root))
    throw FileError(
        cannotCreate + ": a symbolic link on the way leads out of the folder saves go to", EACCES);
  // Passing this object keeps the file operations of the save relative to the folder, with the
  // path still as the script gave it.
  saveFile(path, bytes, *this);
}

}  // namespace kelvora::replay
