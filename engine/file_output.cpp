#include "engine/file_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <optional>
#include <random>
#include <utility>

#include "engine/convert.h"

namespace kelvora {

bool FileOutput::sync(int descriptor) {
  return ::fsync(descriptor) == 0;
}

void FileOutput::save(const std::string& path, std::string_view bytes) {
  saveFile(path, bytes, *this);
}

bool StandardFileOutput::write(std::FILE* file, std::string_view bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    return false;
  return std::fflush(file) == 0;
}

namespace {

// `reason` defaults to the error of the call that just failed.
[[noreturn]] void cannotCreate(const std::string& path, int reason = errno) {
  throw FileError("Cannot create file " + path, reason);
}

[[noreturn]] void writeFailed(int reason = errno) {
  throw FileError("Stream write error", reason);
}

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// As many links as the system follows in one path before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The file a plain create of `path` would write: the end of its chain of
// symbolic links, with what lstat says of it (nothing when it does not exist
// yet). Nothing at all when the chain loops or a folder on the way cannot be
// searched: a plain create fails there too.
struct Target {
  std::string path;
  std::optional<struct stat> status;
};

std::optional<Target> followLinks(std::string path) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) return Target{std::move(path), std::nullopt};
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) return Target{std::move(path), status};
    errno = ELOOP;  // unless readlink says otherwise
    // A link's size is the length of what it holds; some report 0.
    std::string link(status.st_size > 0 ? static_cast<size_t>(status.st_size) + 1 : 4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<size_t>(length) >= link.size()) return std::nullopt;
    link.resize(static_cast<size_t>(length));
    path = link.front() == '/' ? link : inFolder(folderOf(path), link);
  }
  return std::nullopt;
}

// A name for a new file that no other save picks: a lost race just draws again.
std::string randomName() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::string name = ".kelvora-";
  for (int i = 0; i < 8; ++i) name += kLetters[device() % (sizeof kLetters - 1)];
  return name + ".tmp";
}

bool isTempName(std::string_view name) {
  constexpr std::string_view kStart = ".kelvora-", kEnd = ".tmp";
  if (name.size() != kStart.size() + 8 + kEnd.size() || !name.starts_with(kStart) ||
      !name.ends_with(kEnd))
    return false;
  for (char c : name.substr(kStart.size(), 8))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Removes the new files that earlier saves into `folder` left when they were
// killed: only names of their shape, only regular files, and only ones no
// save is writing (a save holds a lock on its new file until it is done).
void removeLeftovers(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTempName(entry->d_name)) continue;
    const Descriptor fd(
        ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {
    }, named{};
    if (!fd || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the same file under that name, now that it is locked.
    if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
      continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// The new file of a save, in the target's folder. Unnamed (O_TMPFILE) where
// the system offers it; otherwise under a fresh random name, so that files
// left by a killed save neither pile up nor stand in the way.
struct NewFile {
  Descriptor fd;
  std::string name;  // empty while unnamed
};

bool canLinkUnnamedFiles() {
  // An unnamed file gets its name through its /proc/self/fd entry.
  static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
  return proc;
}

std::string procPath(const Descriptor& fd) {
  return "/proc/self/fd/" + std::to_string(fd.get());
}

// Nothing when the folder takes no new file; `error` then says why.
std::optional<NewFile> createNewFile(const std::string& folder, int& error) {
  if (canLinkUnnamedFiles()) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Locked while the save runs, so that no other save takes it for a leftover.
      ::flock(fd, LOCK_EX);
      return NewFile{Descriptor(fd), ""};
    }
    error = errno;
    // Only a file system without unnamed files goes on to a named one.
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return std::nullopt;
  }
  error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string name = inFolder(folder, randomName());
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX);
      return NewFile{Descriptor(fd), std::move(name)};
    }
    error = errno;
  }
  return std::nullopt;
}

// Gives an unnamed file a fresh random name in `folder`; false, with `error`
// saying why, if none could be made.
bool nameUnnamedFile(NewFile& file, const std::string& folder, int& error) {
  error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string name = inFolder(folder, randomName());
    if (::linkat(AT_FDCWD, procPath(file.fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
        0) {
      file.name = std::move(name);
      return true;
    }
    error = errno;
  }
  return false;
}

// Writes `bytes` through a stream of its own on `fd`, which stays open.
bool writeAll(FileOutput& output, int fd, std::string_view bytes) {
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  std::FILE* file = ::fdopen(copy, "wb");
  if (!file) {
    ::close(copy);
    return false;
  }
  const bool written = output.write(file, bytes);
  return std::fclose(file) == 0 && written;
}

void removeName(const NewFile& file) {
  if (!file.name.empty()) ::unlink(file.name.c_str());
}

// The folder takes no new file there, or will not let one replace the target.
bool refusedByFolder(int error) {
  return error == EACCES || error == EPERM;
}

// Where no new file can take the target's place: truncate and write the file
// itself, as a plain create would.
void writeInPlace(const std::string& path, const Descriptor& existing, std::string_view bytes,
                  FileOutput& output) {
  const int flags = ::fcntl(existing.get(), F_GETFL);
  if (flags < 0 || ::fcntl(existing.get(), F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      ::ftruncate(existing.get(), 0) != 0)
    cannotCreate(path);
  if (!writeAll(output, existing.get(), bytes) || !output.sync(existing.get())) writeFailed();
}

}  // namespace

void saveFile(const std::string& path, std::string_view bytes, FileOutput& output) {
  const std::optional<Target> target = followLinks(path);
  if (!target) cannotCreate(path);
  const std::string folder = folderOf(target->path);

  // An existing file must be a regular one, and one this user may write: it
  // is opened for writing, without truncating it and without waiting (a FIFO
  // that took its place since lstat would wait for a reader).
  Descriptor existing;
  mode_t oldMode = 0;
  if (target->status) {
    if (!S_ISREG(target->status->st_mode))
      cannotCreate(path, S_ISDIR(target->status->st_mode) ? EISDIR : 0);
    existing = Descriptor(
        ::open(target->path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!existing || ::fstat(existing.get(), &status) != 0 || !S_ISREG(status.st_mode))
      cannotCreate(path);
    oldMode = status.st_mode;
  }
  // When no new file can take the target's place, an existing file is
  // written in place; anything else cannot be created.
  const auto inPlaceOrFail = [&](int error) {
    if (!existing || !refusedByFolder(error)) cannotCreate(path, error);
    writeInPlace(path, existing, bytes, output);
  };

  removeLeftovers(folder);
  int error = 0;
  std::optional<NewFile> file = createNewFile(folder, error);
  if (!file) return inPlaceOrFail(error);
  // Only the read, write and execute bits: a set-user-id bit must not pass to
  // a file now owned by whoever saved it.
  if (existing && ::fchmod(file->fd.get(), oldMode & 0777) != 0) {
    error = errno;
    removeName(*file);
    cannotCreate(path, error);
  }
  if (!writeAll(output, file->fd.get(), bytes) || !output.sync(file->fd.get())) {
    error = errno;
    removeName(*file);
    writeFailed(error);
  }

  if (file->name.empty() && !existing) {
    // A new file: the complete file takes the name in one link.
    if (::linkat(AT_FDCWD, procPath(file->fd).c_str(), AT_FDCWD, target->path.c_str(),
                 AT_SYMLINK_FOLLOW) != 0)
      cannotCreate(path);
  } else {
    // A rename replaces the old file in one step; an unnamed file needs a name for that.
    if (file->name.empty() && !nameUnnamedFile(*file, folder, error)) return inPlaceOrFail(error);
    if (::rename(file->name.c_str(), target->path.c_str()) != 0) {
      error = errno;
      removeName(*file);
      return inPlaceOrFail(error);
    }
  }

  // The rename reaches the disk with the folder. Should that flush fail, the
  // disk still holds the old file or the new one, whole: the save stands.
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) output.sync(dir.get());
}

}  // namespace kelvora
