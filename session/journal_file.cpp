// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace kelvora::session {

namespace {

constexpr std::string_view kPrefix = "session-";
constexpr std::string_view kSuffix = ".journal";

// Opens an entry of the folder for reading without waiting (a FIFO would wait
// for a writer, a terminal could become the program's own) and without
// following a link.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

constexpr std::string_view kLinkWords = "it is a symbolic link, and links are not followed there";

bool isJournalName(std::string_view name) {
  // session-YYYYMMDD-HHMMSS-mmm.journal, perhaps with "-K" after the ms
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  const std::string_view stamp =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // Eight date digits, a dash, six time digits, a dash and three for the ms make 19, with the
  // dashes at 8 and 15.
  if (stamp.size() < 19) return false;
  for (size_t i = 0; i < stamp.size(); ++i) {
    const char c = stamp[i];
    const bool dash = i == 8 || i == 15 || (i >= 19 && c == '-');
    if (dash ? c != '-' : (c < '0' || c > '9')) return false;
  }
  return true;
}

std::string reason(std::string_view what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

// What a file that is not a regular one is, in words.
std::string notRegular(mode_t mode) {
  if (S_ISLNK(mode)) return std::string(kLinkWords);
  const char* what = S_ISFIFO(mode)                   ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISDIR(mode)                  ? "a folder"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "not a regular file";
  return std::string("it is ") + what + ", not a journal";
}

// A journal's folder takes no one else's look: rights looser than 0700 are
// tightened. What the player should know if they cannot be; empty if all is well.
std::string keepPrivate(const std::string& folder, FileSystem& fs) {
  const Descriptor dir(fs, fs.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  struct stat status {};
  if (!dir || fs.fstat(dir.get(), status) != 0 || (status.st_mode & 077) == 0) return {};
  if (fs.fchmod(dir.get(), 0700) == 0) return {};
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  return "the journal folder " + folder + " is open to other users (mode " + mode +
         ") and cannot be made private: " + std::strerror(errno);
}

// Makes `folder` and its missing parents; the ones made get mode 0700.
void makeFolders(const std::string& folder, FileSystem& fs) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (fs.mkdir(part, 0700) != 0 && errno != EEXIST)
      throw std::runtime_error(reason("cannot create the folder", part, errno));
  }
  const Descriptor dir(fs, fs.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!dir)
    throw std::runtime_error(reason(
        errno == ENOTDIR ? "cannot use the folder" : "cannot open the folder", folder, errno));
}

// 1765880001234 gives "20251216-101321-234". Each field has a fixed width, which lets journalsIn
// sort by time by sorting the names.
std::string stampOf(int64_t ms) {
  const time_t seconds = static_cast<time_t>(ms / 1000);
  struct tm utc {};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  char millis[8];
  std::snprintf(millis, sizeof millis, "-%03d", static_cast<int>(ms % 1000));
  return std::string(text) + millis;
}

// The entry at `path` opened for reading, only if it is a regular file;
// otherwise closed, with the reason in `why`.
int openJournalFile(const std::string& path, std::string& why, FileSystem& fs) {
  Descriptor fd(fs, fs.open(path, kReadFlags, 0));
  if (!fd) {
    why = errno == ELOOP ? std::string(kLinkWords) : std::strerror(errno);
    return -1;
  }
  struct stat status {};
  if (fs.fstat(fd.get(), status) != 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    why = notRegular(status.st_mode);
    return -1;
  }
  return fd.release();
}

}  // namespace

std::string sessionsFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/kelvora/sessions";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/kelvora/sessions";
  return {};
}

std::vector<std::string> journalsIn(const std::string& folder, FileSystem& fs) {
  std::vector<std::string> names;
  if (!fs.listFolder(folder, names)) return {};
  std::erase_if(names, [](const std::string& name) { return !isJournalName(name); });
  std::sort(names.begin(), names.end());
  for (std::string& name : names) name = folder + "/" + name;
  return names;
}

std::optional<std::string> notAJournalFile(const std::string& path, FileSystem& fs) {
  struct stat status {};
  if (fs.lstat(path, status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
  return notRegular(status.st_mode);
}

bool journalInUse(const std::string& path, FileSystem& fs) {
  std::string why;
  const Descriptor fd(fs, openJournalFile(path, why, fs));
  return fd && fs.flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& why,
                                         FileSystem& fs) {
  const Descriptor fd(fs, openJournalFile(path, why, fs));
  if (!fd) return std::nullopt;
  struct stat status {};
  std::string text;
  if (fs.fstat(fd.get(), status) == 0) text.reserve(static_cast<size_t>(status.st_size));
  if (!readUpTo(fs, fd.get(), text, SIZE_MAX)) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  return text;
}

void pruneJournals(const std::string& folder, size_t keep, const std::string& current,
                   FileSystem& fs) {
  std::vector<std::string> paths = journalsIn(folder, fs);
  // What is no journal is neither counted nor removed.
  std::erase_if(
      paths, [&](const std::string& path) { return path == current || notAJournalFile(path, fs); });
  if (paths.size() + 1 <= keep) return;
  size_t excess = paths.size() + 1 - keep;
  for (const std::string& path : paths) {
    if (excess == 0) break;
    // Only a journal this program reads: one it cannot read may be a newer
    // program's, and is the user's to keep.
    std::string head, why;
    {
      const Descriptor fd(fs, openJournalFile(path, why, fs));
      if (!fd || !readUpTo(fs, fd.get(), head, 128)) continue;
    }
    const size_t end = head.find('\n');
    if (end == std::string::npos) continue;
    const Journal first = readJournal(std::string_view(head).substr(0, end + 1));
    if (first.format == 0 || !first.problem.empty()) continue;
    if (journalInUse(path, fs)) continue;
    if (fs.unlink(path) == 0) --excess;
  }
}

JournalWriter::~JournalWriter() = default;

std::unique_ptr<JournalWriter> JournalWriter::create(const std::string& folder, int64_t startMs,
                                                     Flush flush, FileSystem& fs) {
  if (folder.empty())
    throw std::runtime_error("no folder for it: neither XDG_STATE_HOME nor HOME is set");
  makeFolders(folder, fs);
  for (int attempt = 0;; ++attempt) {
    std::string path = folder + "/" + std::string(kPrefix) + stampOf(startMs);
    if (attempt > 0) path.append("-").append(std::to_string(attempt));
    path += kSuffix;
    const int fd = fs.open(
        path, O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 1000) continue;
      throw std::runtime_error(reason("cannot create", path, errno));
    }
    // Held while the session runs: a second window leaves this journal alone.
    fs.flock(fd, LOCK_EX | LOCK_NB);
    std::unique_ptr<JournalWriter> writer(new JournalWriter(fs, fd, std::move(path)));
    writer->unsyncedFolder_ = folder;
    writer->warning_ = keepPrivate(folder, fs);
    if (!writer->append(headerLine(startMs), flush)) {
      const std::string why = writer->error();
      fs.unlink(writer->path());
      throw std::runtime_error(why);
    }
    return writer;
  }
}

std::unique_ptr<JournalWriter> JournalWriter::reopen(const std::string& path, size_t wholeBytes,
                                                     FileSystem& fs) {
  Descriptor fd(
      fs, fs.open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
  if (!fd) {
    if (errno == ELOOP)
      throw std::runtime_error("cannot open " + path + ": " + std::string(kLinkWords));
    throw std::runtime_error(reason("cannot open", path, errno));
  }
  struct stat status {};
  if (fs.fstat(fd.get(), status) != 0) throw std::runtime_error(reason("cannot open", path, errno));
  if (!S_ISREG(status.st_mode))
    throw std::runtime_error("cannot open " + path + ": " + notRegular(status.st_mode));
  if (fs.flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
    throw std::runtime_error("the journal " + path + " is in use by another Kelvora window");
  if (static_cast<size_t>(status.st_size) > wholeBytes &&
      fs.ftruncate(fd.get(), static_cast<off_t>(wholeBytes)) != 0)
    throw std::runtime_error(reason("cannot write", path, errno));
  std::unique_ptr<JournalWriter> writer(new JournalWriter(fs, fd.release(), path));
  writer->warning_ = keepPrivate(folderOf(path), fs);
  return writer;
}

bool JournalWriter::append(const JournalLine& line, Flush flush) {
  return append(formatLine(line), flush);
}

bool JournalWriter::append(std::string_view formatted, Flush flush) {
  if (failed()) return false;
  // The whole line, a write that takes part of it going on with the rest: a
  // kill leaves the line whole, or cut short with no line end, the torn tail
  // that the reader leaves out.
  if (!writeAll(fs_, fd_.get(), formatted)) {
    error_ = reason("cannot write", path_, errno);
    return false;
  }
  waiting_ = true;
  return flush == Flush::Later || this->flush();
}

bool JournalWriter::flush() {
  if (failed()) return false;
  if (!waiting_) return true;
  if (fs_.fdatasync(fd_.get()) != 0) {
    error_ = reason("cannot flush", path_, errno);
    return false;
  }
  waiting_ = false;
  if (!unsyncedFolder_.empty()) {
    syncFolder(fs_, unsyncedFolder_);
    unsyncedFolder_.clear();
  }
  return true;
}

}  // namespace kelvora::session
