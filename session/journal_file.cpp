/*
 * Keeps journals as files named by start time: finds the folder, lists, reads and prunes what is
 * there, and appends a session's lines. A JournalWriter owns an open descriptor and the lock on
 * it, from create or reopen until it is destroyed, and journalInUse probes that lock from outside.
 * append writes to the file and flush puts the written lines on the disk; once either fails, the
 * writer refuses further lines.
 */
#include "session/journal_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace kelvora::session {

namespace {

constexpr std::string_view kPrefix = "session-";
constexpr std::string_view kSuffix = ".journal";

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

// Makes `folder` and its missing parents; the ones made get mode 0700.
void makeFolders(const std::string& folder) {
  // From 1, so the root itself is not made: "/a/b" gives "/a", then "/a/b".
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::runtime_error(reason("cannot create the folder", part, errno));
  }
  // mkdir reports EEXIST for a plain file too, so the end result is checked to be a folder.
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0)
    throw std::runtime_error(reason("cannot open the folder", folder, errno));
  if (!S_ISDIR(status.st_mode))
    throw std::runtime_error(reason("cannot use the folder", folder, ENOTDIR));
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

// Puts a new file's name on the disk, which syncing the file itself need not do. A failure is
// passed over.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string sessionsFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/kelvora/sessions";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/kelvora/sessions";
  return {};
}

std::vector<std::string> journalsIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (isJournalName(name)) names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(folder + "/" + name);
  return paths;
}

// Tries a shared lock without waiting: it is refused while a writer holds its exclusive one, and
// released by the close. A file that cannot be opened counts as not in use.
bool journalInUse(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool inUse = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return inUse;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  // Only a hint: the loop reads until the end, so a file that has grown since is read on.
  text.reserve(static_cast<size_t>(status.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      why = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return text;
}

void pruneJournals(const std::string& folder, size_t keep, const std::string& current) {
  std::vector<std::string> paths = journalsIn(folder);
  // Matches only if `current` is spelled as journalsIn builds it, folder, slash and name; create
  // builds its path the same way.
  std::erase(paths, current);
  // `current` is off the list but still counts as one kept. With `keep` 100 and 102 others, 3 are
  // in excess. The early return also keeps the unsigned subtraction from wrapping.
  if (paths.size() + 1 <= keep) return;
  size_t excess = paths.size() + 1 - keep;
  for (const std::string& path : paths) {
    if (excess == 0) break;
    // Only a journal this program reads: one it cannot read may be a newer
    // program's, and is the user's to keep.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A journal passed over does not lower `excess`, so a younger one goes in its place.
    if (fd < 0) continue;
    char head[128];
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n <= 0) continue;
    const std::string_view text(head, static_cast<size_t>(n));
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) continue;
    // One line with its end is handed over; a damaged one leaves `format` at 0 and the file stays.
    const Journal first = readJournal(text.substr(0, end + 1));
    if (first.format == 0 || !first.problem.empty()) continue;
    if (journalInUse(path)) continue;
    if (::unlink(path.c_str()) == 0) --excess;
  }
}

JournalWriter::~JournalWriter() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<JournalWriter> JournalWriter::create(const std::string& folder, int64_t startMs,
                                                     Flush flush) {
  if (folder.empty())
    throw std::runtime_error("no folder for it: neither XDG_STATE_HOME nor HOME is set");
  makeFolders(folder);
  for (int attempt = 0;; ++attempt) {
    std::string path = folder + "/" + std::string(kPrefix) + stampOf(startMs);
    if (attempt > 0) path.append("-").append(std::to_string(attempt));
    path += kSuffix;
    // O_EXCL never opens a file that exists: two sessions started in the same ms get different
    // names, the second with "-1".
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 1000) continue;
      throw std::runtime_error(reason("cannot create", path, errno));
    }
    // Held while the session runs: a second window leaves this journal alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    std::unique_ptr<JournalWriter> writer(new JournalWriter(fd, std::move(path)));
    writer->unsyncedFolder_ = folder;
    if (!writer->append(headerLine(startMs), flush)) {
      const std::string why = writer->error();
      ::unlink(writer->path().c_str());
      throw std::runtime_error(why);
    }
    return writer;
  }
}

std::unique_ptr<JournalWriter> JournalWriter::reopen(const std::string& path, size_t wholeBytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw std::runtime_error(reason("cannot open", path, errno));
  // Locked before the cut below, so that a journal another window is writing is not shortened.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    throw std::runtime_error("the journal " + path + " is in use by another Kelvora window");
  }
  struct stat status {};
  // Only ever shortens: ftruncate to a greater size would fill the gap with zero bytes.
  if (::fstat(fd, &status) == 0 && static_cast<size_t>(status.st_size) > wholeBytes &&
      ::ftruncate(fd, static_cast<off_t>(wholeBytes)) != 0) {
    const int error = errno;
    ::close(fd);
    throw std::runtime_error(reason("cannot write", path, error));
  }
  return std::unique_ptr<JournalWriter>(new JournalWriter(fd, path));
}

bool JournalWriter::append(const JournalLine& line, Flush flush) {
  return append(formatLine(line), flush);
}

bool JournalWriter::append(std::string_view formatted, Flush flush) {
  if (failed()) return false;
  // One write for the whole line: a kill leaves it whole or not begun.
  size_t done = 0;
  while (done < formatted.size()) {
    const ssize_t n = ::write(fd_, formatted.data() + done, formatted.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Setting `error_` stops the writer for good. A line after a half-written one would turn the
      // torn tail into damage in the middle, where readJournal stops.
      error_ = reason("cannot write", path_, n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  waiting_ = true;
  // `this->` is needed, as the parameter hides the method of the same name.
  return flush == Flush::Later || this->flush();
}

bool JournalWriter::flush() {
  if (failed()) return false;
  if (!waiting_) return true;
  if (::fdatasync(fd_) != 0) {
    error_ = reason("cannot flush", path_, errno);
    return false;
  }
  waiting_ = false;
  if (!unsyncedFolder_.empty()) {
    // Once per new journal; a reopened one has no folder set.
    syncFolder(unsyncedFolder_);
    unsyncedFolder_.clear();
  }
  return true;
}

}  // namespace kelvora::session
