// The journals on the disk: the folder they live in, the file a session
// appends to, the bound on how many are kept.
//
// The folder is $XDG_STATE_HOME/kelvora/sessions, or
// ~/.local/state/kelvora/sessions when XDG_STATE_HOME is unset or not an
// absolute path; it is made with mode 0700 and each journal with mode 0600.
// A journal is named by its session's start time (UTC):
// session-20261216-114543-123.journal.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/journal.h"

namespace kelvora::session {

// How many journals are kept: starting a session removes the oldest beyond these.
inline constexpr size_t kJournalsKept = 100;

// The folder of the journals; empty when neither XDG_STATE_HOME nor HOME gives one.
std::string sessionsFolder();

// The journals of `folder`, oldest first (by name, which is by start time).
std::vector<std::string> journalsIn(const std::string& folder);

// Removes the oldest journals of `folder` beyond `keep`, never `current` and
// never one whose first line this program does not read as a journal's.
void pruneJournals(const std::string& folder, size_t keep, const std::string& current);

// True while another program's session writes the journal at `path` (a
// writer holds a lock on its journal for as long as it is open).
bool journalInUse(const std::string& path);

// Reads a whole file; nullopt (with the reason in `why`) if it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path, std::string& why);

// The file a session's lines go to. Each line goes in one write and is
// flushed to the disk (fdatasync) before append() returns, unless it is
// appended with Flush::Later: then it waits for flush() or for the next line
// flushed, which takes every line before it along.
class JournalWriter {
 public:
  enum class Flush { Now, Later };

  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // A new journal in `folder` (made, with its parents, if missing) for a
  // session started at `startMs`, its first line written and, with
  // Flush::Now, flushed with the folder's entry for it. Throws
  // std::runtime_error with the reason ("cannot create …: Permission denied").
  static std::unique_ptr<JournalWriter> create(const std::string& folder, int64_t startMs,
                                               Flush flush = Flush::Now);
  // Goes on with the journal at `path` after its first `wholeBytes` bytes
  // (a torn last line after them is cut off). Throws as create does.
  static std::unique_ptr<JournalWriter> reopen(const std::string& path, size_t wholeBytes);

  // Appends one line whole and, with Flush::Now, flushes it to the disk;
  // false (see error()) if it could not, and the journal takes nothing more
  // after that.
  bool append(const JournalLine& line, Flush flush = Flush::Now);
  bool append(std::string_view formatted, Flush flush = Flush::Now);
  // Flushes the lines that wait (and a new journal's entry in its folder);
  // false as append() is.
  bool flush();
  // Lines were written that are not flushed yet.
  bool waiting() const { return waiting_; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

 private:
  JournalWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
  std::string error_;
  bool waiting_ = false;
  // A new journal's folder, until its entry for the journal is flushed.
  std::string unsyncedFolder_;
};

}  // namespace kelvora::session
