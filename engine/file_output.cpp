#include "engine/file_output.h"

#include <cerrno>
#include <filesystem>

#include "engine/convert.h"

namespace kelvora {

namespace fs = std::filesystem;

bool StandardFileOutput::write(std::FILE* file, std::string_view bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    return false;
  return std::fflush(file) == 0;
}

namespace {

[[noreturn]] void cannotCreate(const std::string& path) {
  throw EngineError("Cannot create file " + path);
}

[[noreturn]] void writeFailed() {
  throw EngineError("Stream write error");
}

// Where a plain create would write: the end of a chain of symbolic links,
// so that saving through a link replaces its target, not the link.
fs::path followLinks(fs::path path) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// A new file in `folder` named after `name`, created exclusively so that no
// other file is ever overwritten; nullptr if the folder takes no new file.
std::FILE* createTemporary(const fs::path& folder, const fs::path& name, fs::path& temp) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temp = folder / std::string(".")
                        .append(name.string())
                        .append(".")
                        .append(std::to_string(attempt))
                        .append(".tmp");
    errno = 0;
    if (std::FILE* file = std::fopen(temp.string().c_str(), "wbx")) return file;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

}  // namespace

void saveFile(const std::string& path, std::string_view bytes, FileOutput& output) {
  const fs::path target = followLinks(fs::path(path));
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  const bool exists = fs::exists(status);

  if (exists && !fs::is_regular_file(status)) {
    // A device or the like is written in place, as a plain create would;
    // a folder fails to open.
    std::FILE* file = std::fopen(target.string().c_str(), "wb");
    if (!file) cannotCreate(path);
    const bool written = output.write(file, bytes);
    if (std::fclose(file) != 0 || !written) writeFailed();
    return;
  }

  if (exists) {
    // Moving a new file over the old one needs only the folder's permission;
    // it must not replace a file that could not have been written itself.
    std::FILE* probe = std::fopen(target.string().c_str(), "ab");
    if (!probe) cannotCreate(path);
    std::fclose(probe);
  }

  fs::path temp;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::FILE* file = createTemporary(folder, target.filename(), temp);
  if (!file) cannotCreate(path);
  const bool written = output.write(file, bytes);
  if (std::fclose(file) != 0 || !written) {
    fs::remove(temp, ec);
    writeFailed();
  }
  // Only the read, write and execute bits: a set-user-id bit must not pass to
  // a file now owned by whoever saved it.
  std::error_code moveError;
  if (exists) fs::permissions(temp, status.permissions() & fs::perms::all, moveError);
  if (!moveError) fs::rename(temp, target, moveError);
  if (moveError) {
    fs::remove(temp, ec);
    cannotCreate(path);
  }
}

}  // namespace kelvora
