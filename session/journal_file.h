// SPDX-License-Identifier: GPL-3.0-or-later
// The journals on the disk: the folder they live in, the file a session
// appends to, the bound on how many are kept. Every call to the file system
// goes through a FileSystem (the standard one unless another is given).
//
// The folder is $XDG_STATE_HOME/kelvora/sessions, or
// ~/.local/state/kelvora/sessions when XDG_STATE_HOME is unset or not an
// absolute path; it is made with mode 0700 (one that exists with looser
// rights is tightened to 0700) and each journal with mode 0600. A journal is
// named by its session's start time (UTC): session-20261216-114543-123.journal.
//
// Only a regular file is a journal: nothing named like one in the folder (a
// FIFO, a device, a folder, a symbolic link) is ever opened in a way that
// could wait, followed, read or removed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_system.h"
#include "session/journal.h"

namespace kelvora::session {

// How many journals are kept: starting a session removes the oldest beyond these.
inline constexpr size_t kJournalsKept = 100;

// The folder of the journals; empty when neither XDG_STATE_HOME nor HOME gives one.
std::string sessionsFolder();

// The entries of `folder` named like journals, oldest first (by name, which
// is by start time), whatever they are.
std::vector<std::string> journalsIn(const std::string& folder,
                                    FileSystem& fs = standardFileSystem());

// Why the entry at `path` is no journal to open, if it is none: it is not a
// regular file ("it is a FIFO, not a journal"; "it is a symbolic link, and
// links are not followed there"). Told without opening it.
std::optional<std::string> notAJournalFile(const std::string& path,
                                           FileSystem& fs = standardFileSystem());

// Removes the oldest journals of `folder` beyond `keep`, never `current`,
// never an entry that is not a regular file, and never one whose first line
// this program does not read as a journal's.
void pruneJournals(const std::string& folder, size_t keep, const std::string& current,
                   FileSystem& fs = standardFileSystem());

// True while another program's session writes the journal at `path` (a
// writer holds a lock on its journal for as long as it is open).
bool journalInUse(const std::string& path, FileSystem& fs = standardFileSystem());

// Reads the whole journal at `path`; nullopt (with the reason in `why`) if
// it cannot be read or is not a regular file.
std::optional<std::string> readWholeFile(const std::string& path, std::string& why,
                                         FileSystem& fs = standardFileSystem());

// The file a session's lines go to. Each line is written whole and
// flushed to the disk (fdatasync) before append() returns, unless it is
// appended with Flush::Later: then it waits for flush() or for the next line
// flushed, which takes every line before it along. The file system `fs`
// must outlive the writer.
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
                                               Flush flush = Flush::Now,
                                               FileSystem& fs = standardFileSystem());
  // Goes on with the journal at `path` after its first `wholeBytes` bytes
  // (a line cut short after them, the torn tail of a kill, is cut off).
  // Throws as create does.
  static std::unique_ptr<JournalWriter> reopen(const std::string& path, size_t wholeBytes,
                                               FileSystem& fs = standardFileSystem());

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
  // What the player should know though the journal is kept: its folder is
  // open to other users and could not be made private. Empty when all is well.
  const std::string& warning() const { return warning_; }

 private:
  JournalWriter(FileSystem& fs, int fd, std::string path)
      : fs_(fs), fd_(fs, fd), path_(std::move(path)) {}
  FileSystem& fs_;
  Descriptor fd_;
  std::string path_;
  std::string error_;
  std::string warning_;
  bool waiting_ = false;
  // A new journal's folder, until its entry for the journal is flushed.
  std::string unsyncedFolder_;
};

}  // namespace kelvora::session
