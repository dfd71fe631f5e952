// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one way to the files: every file it reads or writes (a
// script or numbers log read, the numbers log saved, the session journal,
// the replay's chart, the sweep's files and parts) goes through a
// FileSystem, so that tests hand in one whose calls fail from one table of
// faults. Beside the calls themselves: reading a whole file up to a bound,
// writing all of a text, flushing a folder, and saving a file so that it is
// either whole or as it was (the bytes go to a new file in the chosen one's
// folder, reach the disk, and only then does the new file take the chosen
// name, in one step).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert.h"

namespace kelvora {

// A save that failed: the message is the program's own ("Cannot create file
// <path>", "Stream write error"); the reason is the system's error number
// behind it (errno), or 0 where the target is no regular file.
class FileError : public EngineError {
 public:
  FileError(const std::string& message, int reason) : EngineError(message), reason_(reason) {}
  int reason() const { return reason_; }
  // The reason in words: the system's text for it, or "not a regular file".
  std::string cause() const;

 private:
  int reason_;
};

// The file system as the program sees it: each call answers as the POSIX
// call of its name does (-1, or false, with errno set when it fails), and
// the defaults make those calls. Tests hand in one whose calls fail in turn,
// that watches their order, or that is slow, without touching the
// permissions of real files.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int lstat(const std::string& path, struct stat& status);
  virtual int stat(const std::string& path, struct stat& status);
  virtual ssize_t readlink(const std::string& path, char* buffer, size_t size);
  // The path with every link on the way followed and "." and ".." resolved
  // (realpath); nothing, with errno set, when that cannot be found.
  virtual std::optional<std::string> realPath(const std::string& path);
  virtual int open(const std::string& path, int flags, mode_t mode);
  virtual int fstat(int fd, struct stat& status);
  virtual int fcntl(int fd, int command, int argument);
  virtual int flock(int fd, int operation);
  virtual int fchmod(int fd, mode_t mode);
  virtual int ftruncate(int fd, off_t length);
  virtual ssize_t read(int fd, char* buffer, size_t size);
  virtual ssize_t write(int fd, const char* data, size_t size);
  virtual ssize_t pread(int fd, char* buffer, size_t size, off_t offset);
  virtual int fsync(int fd);
  virtual int fdatasync(int fd);
  virtual int mkdir(const std::string& path, mode_t mode);
  // Gives the file named `from` the name `to` as well, following `from` if
  // it is a link (as a /proc/self/fd entry is): linkat with AT_SYMLINK_FOLLOW.
  virtual int link(const std::string& from, const std::string& to);
  virtual int rename(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
  virtual int close(int fd);
  // The names in `folder`, without "." and ".."; false if it cannot be read.
  virtual bool listFolder(const std::string& folder, std::vector<std::string>& names);

  // Saves `bytes` as the file at `path` (saveFile below, through these calls).
  // A session played again from its journal answers from the journal instead
  // and never writes the user's file a second time.
  virtual void save(const std::string& path, std::string_view bytes);
};

// The file system as it is.
using StandardFileSystem = FileSystem;
// One for whoever has none of its own to hand.
FileSystem& standardFileSystem();

// A file system that hands every call to another, `under`, which must
// outlive it; a subclass changes the calls it overrides (the replay's folder
// of saves, the paths; a test, the call that fails).
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& under) : under_(under) {}

  int lstat(const std::string& path, struct stat& status) override;
  int stat(const std::string& path, struct stat& status) override;
  ssize_t readlink(const std::string& path, char* buffer, size_t size) override;
  std::optional<std::string> realPath(const std::string& path) override;
  int open(const std::string& path, int flags, mode_t mode) override;
  int fstat(int fd, struct stat& status) override;
  int fcntl(int fd, int command, int argument) override;
  int flock(int fd, int operation) override;
  int fchmod(int fd, mode_t mode) override;
  int ftruncate(int fd, off_t length) override;
  ssize_t read(int fd, char* buffer, size_t size) override;
  ssize_t write(int fd, const char* data, size_t size) override;
  ssize_t pread(int fd, char* buffer, size_t size, off_t offset) override;
  int fsync(int fd) override;
  int fdatasync(int fd) override;
  int mkdir(const std::string& path, mode_t mode) override;
  int link(const std::string& from, const std::string& to) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int close(int fd) override;
  bool listFolder(const std::string& folder, std::vector<std::string>& names) override;

 protected:
  FileSystem& under() { return under_; }

 private:
  FileSystem& under_;
};

// A descriptor opened through a file system, closed through it when it goes
// (a failed close loses nothing: whatever had to reach the disk was flushed
// before). Holds nothing when the open failed.
class Descriptor {
 public:
  Descriptor(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Hands the descriptor over, to be closed by whoever takes it.
  int release();
  explicit operator bool() const { return fd_ >= 0; }

 private:
  FileSystem* fs_;
  int fd_;
};

// Writes all of `bytes` at `fd`: a write that took only part of them goes on
// with the rest, and one an interrupt stopped before it wrote anything is
// made again. False, with errno set, if a write failed (ENOSPC for one that
// took nothing and said not why: the disk is full).
bool writeAll(FileSystem& fs, int fd, std::string_view bytes);

// Reads what the file open at `fd` holds from where it stands, appending to
// `text`, until its end or until `text` holds `limit` bytes; a read an
// interrupt stopped is made again. False, with errno set, if a read failed.
bool readUpTo(FileSystem& fs, int fd, std::string& text, size_t limit);

// Flushes the entries of `folder` (a name given or taken away) to the disk.
// Should that fail, the files themselves are as they were flushed.
void syncFolder(FileSystem& fs, const std::string& folder);

// The folder that `path` names its file in: "." for a bare name, "/" for a
// file at the root.
std::string folderOf(const std::string& path);

// What reading a whole file gave: its bytes, or why not.
struct FileRead {
  std::string bytes;
  int error = 0;          // the system's reason (errno) when it could not be opened or read
  bool tooLarge = false;  // it holds more than the bound
  bool whole() const { return error == 0 && !tooLarge; }
};

// The whole file at `path`, links followed, so long as it holds at most
// `limit` bytes: a regular file larger than that is refused by its size
// before a byte is read, any other file (a FIFO, a device) once more than
// `limit` bytes were read. A FIFO or a terminal is read until it ends.
FileRead readFile(const std::string& path, size_t limit, FileSystem& fs);

// A file read through a file system as a stream, for a reader of lines: the
// file at `path` opened for reading, links followed; a read that fails ends
// the stream as the file's end would.
class FileInput : public std::streambuf {
 public:
  FileInput(const std::string& path, FileSystem& fs);
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  // The system's reason (errno) when the file could not be opened; 0 when it was.
  int openError() const { return openError_; }

 protected:
  int_type underflow() override;

 private:
  FileSystem& fs_;
  Descriptor fd_;
  int openError_ = 0;
  std::vector<char> buffer_;
};

// Creates the file at `path`, or replaces an existing one, with exactly `bytes`.
//
// A symbolic link is followed to the file it names. A loop of links, and a
// file that is not a regular one (a folder, a FIFO, a device), are refused
// without being opened in any way that could wait.
//
// An existing regular file is replaced only when it could have been written
// in place, and the new one keeps its permission bits. The new file is
// written and flushed to the disk while it has no name (or, where the file
// system has no unnamed files, a name of its own); it then takes the chosen
// name in one rename, and the folder is flushed after. A crash, a kill or a
// power cut at any moment leaves the old file or the new one, whole.
//
// When the folder takes no new file (the user may not create files there, or
// may not replace that name) but the file itself may be written, it is
// written in place instead, truncated first: there, a failure or a kill part
// way leaves the file holding part of the text.
//
// On failure a FileError says "Cannot create file <path>" (no file can be
// made or replaced there) or "Stream write error", and, unless the file was
// being written in place, nothing at `path` has changed.
//
// What a kill can leave besides: nothing where the file system has unnamed
// temporary files (Linux's O_TMPFILE: ext4, XFS, Btrfs, tmpfs), except in
// the instant between naming the new file and renaming it over an existing
// one; elsewhere a `.kelvora-XXXXXXXX.tmp` file in the folder. Each save picks
// a fresh random name, so such leftovers never block a later save, and each
// save first removes the ones earlier saves left in its folder (a save holds
// a lock on its new file, so one under way is never taken for a leftover).
void saveFile(const std::string& path, std::string_view bytes, FileSystem& output);

// A save made in steps, for a text too large to hold in memory at once: the
// new file is made when the save is made, takes the bytes of every write(),
// and takes the chosen name at commit(), exactly as saveFile does it. Until
// then the file at `path` is as it was (except where the folder takes no new
// file and the file is written in place: from the first write on). A save
// destroyed before its commit (a failure, an interrupt that unwinds) removes
// what it made and nothing else. Each step throws saveFile's FileError; a
// save that threw is over.
class FileSave {
 public:
  FileSave(const std::string& path, FileSystem& output);
  ~FileSave();
  FileSave(const FileSave&) = delete;
  FileSave& operator=(const FileSave&) = delete;

  void write(std::string_view bytes);
  void commit();

 private:
  struct Steps;
  std::unique_ptr<Steps> steps_;
};

// What a save of `path` would write, found without writing anything: the
// file at the end of its links, or, when there is none yet, the name it would
// take in its folder. Two paths that lead to one file ("x", "./x", a link to
// it, "a/../x") give equal targets.
struct SaveTarget {
  dev_t device = 0;  // of the file, or of its folder when it does not exist yet
  ino_t inode = 0;
  std::string name;    // in that folder; empty when the file exists
  std::string folder;  // the folder the file is or will be in, as the path names it
  bool operator==(const SaveTarget& other) const {
    return device == other.device && inode == other.inode && name == other.name;
  }
};

// Throws the FileError a save of `path` would end in where that is plain
// before a byte is written: a loop of links or a folder on the way that
// cannot be searched, a file that is not a regular one (a folder, a FIFO, a
// device), a folder that does not exist. Opens nothing.
SaveTarget findSaveTarget(const std::string& path, FileSystem& output);

}  // namespace kelvora
