// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's file under the faults of the file system, from the table of
// faults the numbers log's save is tested with: each failing call is told
// with the system's reason, goes around the failure where it can, and never
// leaves a journal that says more than was kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "session/journal.h"
#include "session/journal_file.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/scratch_dir.h"

namespace kelvora::session {
namespace {

using testing::Fault;
using testing::FaultyDisk;
using testing::kEvery;

constexpr int64_t kStartMs = 1'700'000'000'000;

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The journals in `folder`, each "name: lines" by the lines it holds.
std::string journalsAndLines(const std::string& folder) {
  std::string out;
  for (const std::string& path : journalsIn(folder)) {
    const std::string text = readAll(path);
    out += std::to_string(std::count(text.begin(), text.end(), '\n')) + " lines;";
  }
  return out.empty() ? "none" : out;
}

// `text` with every `path` in it written <journal>.
std::string named(std::string text, const std::string& path) {
  for (size_t at = text.find(path); !path.empty() && at != std::string::npos;
       at = text.find(path, at))
    text.replace(at, path.size(), "<journal>");
  return text;
}

// A new journal, and two lines kept in it, through a file system that fails:
// what the writer said, and what the folder holds afterwards.
TEST(JournalFile, EachFailingCallOfAWriterIsToldWithTheSystemsReason) {
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    std::string said;      // the writer's errors, in order
    std::string journals;  // what the folder holds afterwards
  };
  const Case cases[] = {
      {"no fault", {}, "kept, kept, kept", "3 lines;"},
      {"no room for the journal",
       {{"create", ENOSPC}},
       "cannot create <journal>: No space left on device",
       "none"},
      {"a name taken by another window", {{"create", EEXIST}}, "kept, kept, kept", "3 lines;"},
      {"no lock on the journal", {{"flock", ENOLCK}}, "kept, kept, kept", "3 lines;"},
      {"a full disk at the first line",
       {{"write", ENOSPC}},
       "cannot write <journal>: No space left on device",
       "none"},
      {"a write that takes nothing",
       {{"write", 0}},
       "cannot write <journal>: No space left on device",
       "none"},
      {"a write interrupted", {{"write", EINTR}}, "kept, kept, kept", "3 lines;"},
      {"a first flush that fails",
       {{"fdatasync", EIO}},
       "cannot flush <journal>: Input/output error",
       "none"},
      {"a folder flush that fails", {{"fsync folder", EIO}}, "kept, kept, kept", "3 lines;"},
      {"a full disk later",
       {{"write", ENOSPC, 2, kEvery}},
       "kept, cannot write <journal>: No space left on device, the same",
       "1 lines;"},
      {"a flush that fails later",
       {{"fdatasync", EIO, 3}},
       "kept, kept, cannot flush <journal>: Input/output error",
       "3 lines;"},
  };
  for (const Case& c : cases) {
    testing::ScratchDir folder("kelvora-journal-file");
    const std::string sessions = (folder.path() / "sessions").string();
    FaultyDisk disk(c.faults);
    std::vector<std::string> said;
    std::string path;
    try {
      const std::unique_ptr<JournalWriter> writer =
          JournalWriter::create(sessions, kStartMs, JournalWriter::Flush::Now, disk);
      path = writer->path();
      said.push_back("kept");
      for (const int64_t ms : {kStartMs + 10, kStartMs + 20}) {
        JournalLine line;
        line.ms = ms;
        line.name = "FlatButton7";
        const bool kept = writer->append(line);
        said.push_back(kept                             ? "kept"
                       : said.back() == writer->error() ? "the same"
                                                        : writer->error());
      }
    } catch (const std::runtime_error& e) {
      said.push_back(e.what());
    }
    std::string all;
    for (const std::string& s : said) all += (all.empty() ? "" : ", ") + s;
    // The path of a journal that failed is in its message only.
    const std::string prefix = "cannot ";
    if (path.empty() && all.starts_with(prefix)) {
      const size_t from = all.find(' ', prefix.size()) + 1, to = all.find(": ");
      path = all.substr(from, to - from);
    }
    EXPECT_EQ(named(all, path), c.said) << c.name;
    EXPECT_EQ(journalsAndLines(sessions), c.journals) << c.name;
    EXPECT_EQ(disk.unfired(), std::vector<std::string>{}) << c.name << ": never failed";
  }
}

// A journal read back, or gone on with after a kill, through a file system
// that fails.
TEST(JournalFile, EachFailingCallOfAReaderIsToldWithTheSystemsReason) {
  testing::ScratchDir folder("kelvora-journal-file");
  const std::string sessions = folder.path().string();
  const std::string path = JournalWriter::create(sessions, kStartMs)->path();
  // A line cut short by a kill, which reopening cuts off.
  std::ofstream(path, std::ios::app | std::ios::binary) << "17000000";
  const std::string whole = headerLine(kStartMs);
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    std::function<std::string(FaultyDisk&)> act;
    std::string outcome;
  };
  const auto read = [&](FaultyDisk& disk) {
    std::string why;
    const std::optional<std::string> text = readWholeFile(path, why, disk);
    return text ? "read " + std::to_string(text->size()) + " bytes" : why;
  };
  const auto reopen = [&](FaultyDisk& disk) -> std::string {
    try {
      JournalWriter::reopen(path, whole.size(), disk);
      return "reopened";
    } catch (const std::runtime_error& e) {
      return named(e.what(), path);
    }
  };
  const std::string all = std::to_string(whole.size() + 8);
  const Case cases[] = {
      {"read", {}, read, "read " + all + " bytes"},
      {"read, no right to", {{"open to read", EACCES}}, read, "Permission denied"},
      {"read, a disk that fails", {{"read", EIO}}, read, "Input/output error"},
      {"read, interrupted", {{"read", EINTR}}, read, "read " + all + " bytes"},
      {"read, unexamined", {{"fstat", EIO}}, read, "Input/output error"},
      {"reopen, no right to",
       {{"open to write", EACCES}},
       reopen,
       "cannot open <journal>: Permission denied"},
      {"reopen, unexamined", {{"fstat", EIO}}, reopen, "cannot open <journal>: Input/output error"},
      {"reopen, locked by another window",
       {{"flock", EWOULDBLOCK}},
       reopen,
       "the journal <journal> is in use by another Kelvora window"},
      {"reopen, the cut line kept",
       {{"ftruncate", EIO}},
       reopen,
       "cannot write <journal>: Input/output error"},
      {"reopen", {}, reopen, "reopened"},
  };
  for (const Case& c : cases) {
    FaultyDisk disk(c.faults);
    EXPECT_EQ(c.act(disk), c.outcome) << c.name;
    EXPECT_EQ(disk.unfired(), std::vector<std::string>{}) << c.name << ": never failed";
  }
  // The last reopen cut the torn line off, and nothing before it.
  EXPECT_EQ(readAll(path), whole);
}

// A folder that cannot be listed holds no journal to resume or remove; a
// journal that cannot be removed stays, and the others beyond the bound go.
TEST(JournalFile, AFolderThatFailsToBeListedOrPrunedLosesNothing) {
  testing::ScratchDir folder("kelvora-journal-file");
  const std::string sessions = folder.path().string();
  std::vector<std::string> made;
  for (int i = 0; i < 4; ++i)
    made.push_back(JournalWriter::create(sessions, kStartMs + i * 1000)->path());
  FaultyDisk unlisted({{"list", EACCES}});
  EXPECT_EQ(journalsIn(sessions, unlisted), std::vector<std::string>{});
  FaultyDisk stuck({{"unlink", EPERM}});
  pruneJournals(sessions, 2, made[3], stuck);
  EXPECT_EQ(journalsIn(sessions), (std::vector<std::string>{made[0], made[3]}));
  EXPECT_EQ(stuck.unfired(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvora::session
