// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <utility>

#include "engine/convert.h"

namespace kelvora {

int FileSystem::lstat(const std::string& path, struct stat& status) {
  return ::lstat(path.c_str(), &status);
}

int FileSystem::stat(const std::string& path, struct stat& status) {
  return ::stat(path.c_str(), &status);
}

ssize_t FileSystem::readlink(const std::string& path, char* buffer, size_t size) {
  return ::readlink(path.c_str(), buffer, size);
}

std::optional<std::string> FileSystem::realPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

int FileSystem::open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
}

int FileSystem::fstat(int fd, struct stat& status) {
  return ::fstat(fd, &status);
}

int FileSystem::fcntl(int fd, int command, int argument) {
  return ::fcntl(fd, command, argument);
}

int FileSystem::flock(int fd, int operation) {
  return ::flock(fd, operation);
}

int FileSystem::fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}

int FileSystem::ftruncate(int fd, off_t length) {
  return ::ftruncate(fd, length);
}

ssize_t FileSystem::read(int fd, char* buffer, size_t size) {
  return ::read(fd, buffer, size);
}

ssize_t FileSystem::write(int fd, const char* data, size_t size) {
  return ::write(fd, data, size);
}

ssize_t FileSystem::pread(int fd, char* buffer, size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
}

int FileSystem::fsync(int fd) {
  return ::fsync(fd);
}

int FileSystem::fdatasync(int fd) {
  return ::fdatasync(fd);
}

int FileSystem::mkdir(const std::string& path, mode_t mode) {
  return ::mkdir(path.c_str(), mode);
}

int FileSystem::link(const std::string& from, const std::string& to) {
  return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW);
}

int FileSystem::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int FileSystem::unlink(const std::string& path) {
  return ::unlink(path.c_str());
}

int FileSystem::close(int fd) {
  return ::close(fd);
}

bool FileSystem::listFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return true;
}

void FileSystem::save(const std::string& path, std::string_view bytes) {
  saveFile(path, bytes, *this);
}

FileSystem& standardFileSystem() {
  static StandardFileSystem system;
  return system;
}

int ForwardingFileSystem::lstat(const std::string& path, struct stat& status) {
  return under_.lstat(path, status);
}
int ForwardingFileSystem::stat(const std::string& path, struct stat& status) {
  return under_.stat(path, status);
}
ssize_t ForwardingFileSystem::readlink(const std::string& path, char* buffer, size_t size) {
  return under_.readlink(path, buffer, size);
}
std::optional<std::string> ForwardingFileSystem::realPath(const std::string& path) {
  return under_.realPath(path);
}
int ForwardingFileSystem::open(const std::string& path, int flags, mode_t mode) {
  return under_.open(path, flags, mode);
}
int ForwardingFileSystem::fstat(int fd, struct stat& status) {
  return under_.fstat(fd, status);
}
int ForwardingFileSystem::fcntl(int fd, int command, int argument) {
  return under_.fcntl(fd, command, argument);
}
int ForwardingFileSystem::flock(int fd, int operation) {
  return under_.flock(fd, operation);
}
int ForwardingFileSystem::fchmod(int fd, mode_t mode) {
  return under_.fchmod(fd, mode);
}
int ForwardingFileSystem::ftruncate(int fd, off_t length) {
  return under_.ftruncate(fd, length);
}
ssize_t ForwardingFileSystem::read(int fd, char* buffer, size_t size) {
  return under_.read(fd, buffer, size);
}
ssize_t ForwardingFileSystem::write(int fd, const char* data, size_t size) {
  return under_.write(fd, data, size);
}
ssize_t ForwardingFileSystem::pread(int fd, char* buffer, size_t size, off_t offset) {
  return under_.pread(fd, buffer, size, offset);
}
int ForwardingFileSystem::fsync(int fd) {
  return under_.fsync(fd);
}
int ForwardingFileSystem::fdatasync(int fd) {
  return under_.fdatasync(fd);
}
int ForwardingFileSystem::mkdir(const std::string& path, mode_t mode) {
  return under_.mkdir(path, mode);
}
int ForwardingFileSystem::link(const std::string& from, const std::string& to) {
  return under_.link(from, to);
}
int ForwardingFileSystem::rename(const std::string& from, const std::string& to) {
  return under_.rename(from, to);
}
int ForwardingFileSystem::unlink(const std::string& path) {
  return under_.unlink(path);
}
int ForwardingFileSystem::close(int fd) {
  return under_.close(fd);
}
bool ForwardingFileSystem::listFolder(const std::string& folder, std::vector<std::string>& names) {
  return under_.listFolder(folder, names);
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) fs_->close(fd_);
}

Descriptor::Descriptor(Descriptor&& other) noexcept
    : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  std::swap(fs_, other.fs_);
  std::swap(fd_, other.fd_);
  return *this;
}

int Descriptor::release() {
  return std::exchange(fd_, -1);
}

bool writeAll(FileSystem& fs, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = fs.write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;  // took nothing and said not why: the disk is full
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool readUpTo(FileSystem& fs, int fd, std::string& text, size_t limit) {
  char buffer[1 << 16];
  while (text.size() < limit) {
    const ssize_t n = fs.read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(FileSystem& fs, const std::string& folder) {
  const Descriptor dir(fs, fs.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (dir) fs.fsync(dir.get());
}

FileRead readFile(const std::string& path, size_t limit, FileSystem& fs) {
  FileRead read;
  const Descriptor fd(fs, fs.open(path, O_RDONLY | O_CLOEXEC, 0));
  if (!fd) {
    read.error = errno;
    return read;
  }
  struct stat status {};
  if (fs.fstat(fd.get(), status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    // A sparse file may claim any size: it is refused by it, unread.
    if (static_cast<uint64_t>(status.st_size) > limit) {
      read.tooLarge = true;
      return read;
    }
    read.bytes.reserve(static_cast<size_t>(status.st_size));
  }
  // One byte past the bound tells a file that holds more.
  const size_t most = limit < SIZE_MAX ? limit + 1 : limit;
  if (!readUpTo(fs, fd.get(), read.bytes, most)) {
    read.error = errno;
  } else if (read.bytes.size() > limit) {
    read.tooLarge = true;
  }
  if (!read.whole()) read.bytes.clear();
  return read;
}

FileInput::FileInput(const std::string& path, FileSystem& fs)
    : fs_(fs), fd_(fs, fs.open(path, O_RDONLY | O_CLOEXEC, 0)) {
  if (!fd_) openError_ = errno;
}

FileInput::int_type FileInput::underflow() {
  if (!fd_) return traits_type::eof();
  buffer_.resize(size_t{1} << 16);
  for (;;) {
    const ssize_t n = fs_.read(fd_.get(), buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(buffer_.front());
  }
}

namespace {

// `reason` defaults to the error of the call that just failed.
[[noreturn]] void cannotCreate(const std::string& path, int reason = errno) {
  throw FileError("Cannot create file " + path, reason);
}

[[noreturn]] void writeFailed(int reason = errno) {
  throw FileError("Stream write error", reason);
}

// As many links as the system follows in one path before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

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

std::optional<Target> followLinks(FileSystem& disk, std::string path) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat status {};
    if (disk.lstat(path, status) != 0) {
      if (errno == ENOENT) return Target{std::move(path), std::nullopt};
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) return Target{std::move(path), status};
    errno = ELOOP;  // unless readlink says otherwise
    // A link's size is the length of what it holds; some report 0.
    std::string link(status.st_size > 0 ? static_cast<size_t>(status.st_size) + 1 : 4096, '\0');
    const ssize_t length = disk.readlink(path, link.data(), link.size());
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
void removeLeftovers(FileSystem& disk, const std::string& folder) {
  std::vector<std::string> names;
  if (!disk.listFolder(folder, names)) return;
  for (const std::string& name : names) {
    if (!isTempName(name)) continue;
    const std::string path = inFolder(folder, name);
    const Descriptor fd(
        disk, disk.open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    struct stat opened {
    }, named{};
    if (!fd || disk.fstat(fd.get(), opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (disk.flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the same file under that name, now that it is locked.
    if (disk.lstat(path, named) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino)
      continue;
    disk.unlink(path);
  }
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
std::optional<NewFile> createNewFile(FileSystem& disk, const std::string& folder, int& error) {
  if (canLinkUnnamedFiles()) {
    Descriptor fd(disk, disk.open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (fd) {
      // Locked while the save runs, so that no other save takes it for a leftover.
      disk.flock(fd.get(), LOCK_EX);
      return NewFile{std::move(fd), ""};
    }
    error = errno;
    // Only a file system without unnamed files goes on to a named one.
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return std::nullopt;
  }
  error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string name = inFolder(folder, randomName());
    Descriptor fd(disk, disk.open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd) {
      disk.flock(fd.get(), LOCK_EX);
      return NewFile{std::move(fd), std::move(name)};
    }
    error = errno;
  }
  return std::nullopt;
}

// Gives an unnamed file a fresh random name in `folder`; false, with `error`
// saying why, if none could be made.
bool nameUnnamedFile(FileSystem& disk, NewFile& file, const std::string& folder, int& error) {
  error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string name = inFolder(folder, randomName());
    if (disk.link(procPath(file.fd), name) == 0) {
      file.name = std::move(name);
      return true;
    }
    error = errno;
  }
  return false;
}

void removeName(FileSystem& disk, const NewFile& file) {
  if (!file.name.empty()) disk.unlink(file.name);
}

// The folder takes no new file there, or will not let one replace the target.
bool refusedByFolder(int error) {
  return error == EACCES || error == EPERM;
}

// Where no new file can take the target's place, the file itself is written,
// emptied first as a plain create would. An interrupt no longer stops a
// write from then on: it waits, as writing to a terminal would not.
void startInPlace(FileSystem& disk, const std::string& path, const Descriptor& existing) {
  const int flags = disk.fcntl(existing.get(), F_GETFL, 0);
  if (flags < 0 || disk.fcntl(existing.get(), F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      disk.ftruncate(existing.get(), 0) != 0)
    cannotCreate(path);
}

// Copies the whole of the new file `from` to `to`.
bool copyFile(FileSystem& disk, int from, int to) {
  std::vector<char> buffer(size_t{1} << 16);
  for (off_t offset = 0;;) {
    const ssize_t read = disk.pread(from, buffer.data(), buffer.size(), offset);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    if (read == 0) return true;
    if (!writeAll(disk, to, std::string_view(buffer.data(), static_cast<size_t>(read))))
      return false;
    offset += read;
  }
}

}  // namespace

std::string FileError::cause() const {
  return reason_ != 0 ? std::strerror(reason_) : "not a regular file";
}

// The state of a save between its steps.
struct FileSave::Steps {
  Steps(FileSystem& output, const std::string& chosen) : disk(output), path(chosen) {}

  FileSystem& disk;
  std::string path;  // as chosen: the messages name it
  Target target;
  std::string folder;
  // An existing file, open for writing without having been truncated.
  Descriptor existing{disk, -1};
  mode_t oldMode = 0;
  // The new file; none when the file is written in place.
  std::optional<NewFile> file;
  bool inPlaceStarted = false;
  // Committed, or failed: nothing is left to remove.
  bool over = false;

  // Ends the save with `error`, having removed the name of the new file.
  [[noreturn]] void fail(bool cannotCreateIt, int error) {
    over = true;
    if (file) removeName(disk, *file);
    if (cannotCreateIt) cannotCreate(path, error);
    writeFailed(error);
  }
  void inPlace() {
    if (inPlaceStarted) return;
    inPlaceStarted = true;
    try {
      startInPlace(disk, path, existing);
    } catch (const FileError&) {
      over = true;
      throw;
    }
  }
  // When no new file can take the target's place, an existing file is
  // written in place, with what the new file holds; anything else cannot
  // be created.
  void inPlaceOrFail(int error) {
    if (!existing || !refusedByFolder(error)) fail(true, error);
    removeName(disk, *file);
    inPlace();
    over = true;
    if (!copyFile(disk, file->fd.get(), existing.get()) || disk.fsync(existing.get()) != 0)
      writeFailed();
  }
};

FileSave::FileSave(const std::string& path, FileSystem& disk)
    : steps_(std::make_unique<Steps>(disk, path)) {
  Steps& s = *steps_;
  std::optional<Target> target = followLinks(disk, path);
  if (!target) cannotCreate(path);
  s.target = std::move(*target);
  s.folder = folderOf(s.target.path);

  // An existing file must be a regular one, and one this user may write: it
  // is opened for writing, without truncating it and without waiting (a FIFO
  // that took its place since lstat would wait for a reader).
  if (s.target.status) {
    if (!S_ISREG(s.target.status->st_mode))
      cannotCreate(path, S_ISDIR(s.target.status->st_mode) ? EISDIR : 0);
    s.existing = Descriptor(
        disk,
        disk.open(s.target.path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0));
    struct stat status {};
    if (!s.existing || disk.fstat(s.existing.get(), status) != 0 || !S_ISREG(status.st_mode))
      cannotCreate(path);
    s.oldMode = status.st_mode;
  }

  removeLeftovers(disk, s.folder);
  int error = 0;
  s.file = createNewFile(disk, s.folder, error);
  if (!s.file) {
    // Written in place from the first write on, if the folder is what refused.
    if (!s.existing || !refusedByFolder(error)) cannotCreate(path, error);
    return;
  }
  // Only the read, write and execute bits: a set-user-id bit must not pass to
  // a file now owned by whoever saved it.
  if (s.existing && disk.fchmod(s.file->fd.get(), s.oldMode & 0777) != 0) s.fail(true, errno);
}

FileSave::~FileSave() {
  if (!steps_->over && steps_->file) removeName(steps_->disk, *steps_->file);
}

void FileSave::write(std::string_view bytes) {
  Steps& s = *steps_;
  if (!s.file) {
    s.inPlace();
    if (!writeAll(s.disk, s.existing.get(), bytes)) s.fail(false, errno);
    return;
  }
  if (!writeAll(s.disk, s.file->fd.get(), bytes)) s.fail(false, errno);
}

void FileSave::commit() {
  Steps& s = *steps_;
  FileSystem& disk = s.disk;
  if (!s.file) {
    s.inPlace();
    s.over = true;
    if (disk.fsync(s.existing.get()) != 0) writeFailed();
    return;
  }
  NewFile& file = *s.file;
  if (disk.fsync(file.fd.get()) != 0) s.fail(false, errno);

  int error = 0;
  if (file.name.empty() && !s.existing) {
    // A new file: the complete file takes the name in one link.
    s.over = true;
    if (disk.link(procPath(file.fd), s.target.path) != 0) cannotCreate(s.path);
  } else {
    // A rename replaces the old file in one step; an unnamed file needs a name for that.
    if (file.name.empty() && !nameUnnamedFile(disk, file, s.folder, error))
      return s.inPlaceOrFail(error);
    if (disk.rename(file.name, s.target.path) != 0) return s.inPlaceOrFail(errno);
    s.over = true;
  }

  // The rename reaches the disk with the folder. Should that flush fail, the
  // disk still holds the old file or the new one, whole: the save stands.
  syncFolder(disk, s.folder);
}

void saveFile(const std::string& path, std::string_view bytes, FileSystem& disk) {
  FileSave save(path, disk);
  save.write(bytes);
  save.commit();
}

SaveTarget findSaveTarget(const std::string& path, FileSystem& disk) {
  const std::optional<Target> target = followLinks(disk, path);
  if (!target) cannotCreate(path);
  SaveTarget found;
  found.folder = folderOf(target->path);
  if (target->status) {
    if (!S_ISREG(target->status->st_mode))
      cannotCreate(path, S_ISDIR(target->status->st_mode) ? EISDIR : 0);
    found.device = target->status->st_dev;
    found.inode = target->status->st_ino;
    return found;
  }
  // The folder itself, through any links on the way to it.
  struct stat folder {};
  if (disk.lstat(inFolder(found.folder, "."), folder) != 0) cannotCreate(path);
  found.device = folder.st_dev;
  found.inode = folder.st_ino;
  const size_t slash = target->path.find_last_of('/');
  found.name = slash == std::string::npos ? target->path : target->path.substr(slash + 1);
  return found;
}

}  // namespace kelvora
