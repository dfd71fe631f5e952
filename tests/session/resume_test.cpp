// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keeping of a session without the window: the recorder between
// the engine and its host (the lines held at the start and flushed after,
// a journal that cannot be begun or is lost, the end line), and the resume
// (the journal offered, played back on virtual time, gone on with).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "session/handover_scheduler.h"
#include "session/journal.h"
#include "session/journal_file.h"
#include "session/recorder.h"
#include "session/resume.h"
#include "tests/session/journal_state.h"
#include "tests/support/engine_state.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

namespace kelvora::session {
namespace {

using testing::readAll;

constexpr int64_t kStartMs = 1'700'000'000'000;

// The file system as it is, counting the flushes of file data; its writes
// fail with ENOSPC from `failWritesFrom` on, its reads of `unreadable` with EIO.
struct CountingDisk : StandardFileSystem {
  int dataFlushes = 0;
  int writes = 0;
  int failWritesFrom = -1;
  std::string unreadable;
  std::vector<int> unreadableFds;

  int fdatasync(int fd) override {
    ++dataFlushes;
    return FileSystem::fdatasync(fd);
  }
  ssize_t write(int fd, const char* data, size_t size) override {
    if (failWritesFrom >= 0 && writes++ >= failWritesFrom) {
      errno = ENOSPC;
      return -1;
    }
    return FileSystem::write(fd, data, size);
  }
  int open(const std::string& path, int flags, mode_t mode) override {
    const int fd = FileSystem::open(path, flags, mode);
    if (fd >= 0 && path == unreadable) unreadableFds.push_back(fd);
    return fd;
  }
  int close(int fd) override {
    std::erase(unreadableFds, fd);
    return FileSystem::close(fd);
  }
  ssize_t read(int fd, char* buffer, size_t size) override {
    if (std::find(unreadableFds.begin(), unreadableFds.end(), fd) != unreadableFds.end()) {
      errno = EIO;
      return -1;
    }
    return FileSystem::read(fd, buffer, size);
  }
};

// One window's keeping of its session, without the window: the engine on a
// handover scheduler over `live` (the window's Qt timers), its host the
// recorder, which tells nobody.
struct Window {
  explicit Window(VirtualScheduler& live, FileSystem& fs = standardFileSystem())
      : clock(live),
        recorder(
            EngineHost::none(), clock, [this](const std::string& text) { notices.push_back(text); },
            fs) {
    makeEngine();
  }
  void makeEngine() {
    engine.reset();
    engine = std::make_unique<Engine>(clock, recorder, ChangeReports::On);
    engine->setStatusRefresh(StatusRefresh::AfterEachEvent);
    engine->setFileSystem(recorder.fileSystem());
  }
  // As the window's start does: the last session resumed, if one is offered.
  bool resume(const std::string& folder) {
    recorder.keepSessionsIn(folder);
    std::optional<Resume> last = Resume::find(
        journalsIn(folder), [this](const std::string& text) { notices.push_back(text); });
    if (!last) return false;
    last->play(clock, recorder, [this]() -> Engine& {
      makeEngine();
      return *engine;
    });
    problem = last->problem();
    if (problem.empty()) last->goOn(clock, recorder);
    return true;
  }

  HandoverScheduler clock;
  std::vector<std::string> notices;
  Recorder recorder;
  std::unique_ptr<Engine> engine;
  std::string problem;
};

// A number whose cell takes a click and is not lit.
int aMiss(const Engine& e) {
  int n = 0;
  while (n < kNumbers - 1 && (e.actNumber(n)->visible() || !e.flatButton(n)->visible())) ++n;
  return n;
}

void finishRun(Engine& engine, VirtualScheduler& live) {
  const int64_t limit = live.nowMs() + 60'000;
  while (engine.inputLocked() && live.runNext(limit)) {
  }
}

// A session kept in `folder` on `live` until the window goes, without its
// end: spins with their runs, a setting, then `last` for what was under way.
std::string playUntilGone(const std::string& folder, VirtualScheduler& live,
                          const std::function<void(Engine&, VirtualScheduler&)>& last) {
  Window window(live);
  window.recorder.keepSessionsIn(folder);
  window.recorder.startJournal();
  Engine& e = *window.engine;
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(e.userClickNumber(aMiss(e)));
    finishRun(e, live);
    live.advanceBy(900 + 31 * i);
    if (i == 2) {
      EXPECT_TRUE(e.userSelect(e.Betting_System, 1));
    }
  }
  last(e, live);
  EXPECT_EQ(window.notices, std::vector<std::string>{});
  return window.recorder.path();
}

// What was under way when the window went runs to its end at the resume, as
// the journal's player runs it; the journal goes on with the ticks of that
// run, whole lines after whole lines, and then with what the player does next.
TEST(Resume, GoesOnFromWhereTheWindowWentAsTheJournalPlays) {
  struct Case {
    const char* name;
    std::function<void(Engine&, VirtualScheduler&)> last;
    bool tornTail;     // a line being written when it went
    int tableMax = 0;  // the table maximum it was left with
  };
  const Case cases[] = {
      {"between runs", [](Engine&, VirtualScheduler& live) { live.advanceBy(5000); }, false},
      {"in the middle of a run",
       [](Engine& e, VirtualScheduler& live) {
         EXPECT_TRUE(e.userClickNumber(aMiss(e)));
         live.advanceBy(700);
         EXPECT_TRUE(e.inputLocked());
       },
       false},
      {"with typed numbers waiting",
       [](Engine& e, VirtualScheduler& live) {
         EXPECT_TRUE(e.userClickNumber(aMiss(e)));
         live.advanceBy(300);
         EXPECT_EQ(e.userTypeNumber(8), TypedEntry::Waits);
         EXPECT_EQ(e.userTypeNumber(11), TypedEntry::Waits);
         live.advanceBy(200);
       },
       false},
      {"with its last line cut short",
       [](Engine& e, VirtualScheduler& live) {
         EXPECT_TRUE(e.userClickNumber(aMiss(e)));
         live.advanceBy(500);
       },
       true},
      {"with the table and the player's money set, the bet held at the maximum",
       [](Engine& e, VirtualScheduler& live) {
         EXPECT_TRUE(e.userSetValue(e.Bankroll, 5000));
         EXPECT_TRUE(e.userSetValue(e.Take_Profit, 900));
         EXPECT_TRUE(e.userSetValue(e.Table_Max, 2));
         EXPECT_TRUE(e.userSelect(e.At_Max, Engine::kStay));
         for (int i = 0; i < 4; ++i) {
           EXPECT_TRUE(e.userClickNumber(aMiss(e)));
           finishRun(e, live);
           live.advanceBy(1000);
         }
         EXPECT_EQ(e.Bet.number(), 2);
         EXPECT_GE(e.tally().tableMaxHits(), 1);
       },
       false, 2},
  };
  for (const Case& c : cases) {
    const testing::ScratchDir scratch("kelvora-resume");
    const std::string folder = scratch.file("sessions");
    VirtualScheduler live(kStartMs);
    const std::string path = playUntilGone(folder, live, c.last);
    if (c.tornTail) std::ofstream(path, std::ios::binary | std::ios::app) << "1700000099999 cli";
    const std::string left = readAll(path);
    const Journal kept = readJournal(left);
    ASSERT_EQ(kept.problem, "") << c.name;
    ASSERT_EQ(kept.tornTail, c.tornTail) << c.name;

    VirtualScheduler later(live.nowMs() + 60'000);
    Window window(later);
    ASSERT_TRUE(window.resume(folder)) << c.name;
    EXPECT_EQ(window.problem, "") << c.name;
    EXPECT_EQ(window.notices, std::vector<std::string>{}) << c.name;
    const Engine& e = *window.engine;
    EXPECT_FALSE(e.inputLocked()) << c.name;
    EXPECT_TRUE(e.typedWaiting().empty()) << c.name;
    EXPECT_EQ(testing::engineState(e), testing::replayedState(kept)) << c.name;
    EXPECT_FALSE(window.clock.onVirtual()) << c.name << ": the timers on the live scheduler";
    EXPECT_EQ(e.Table_Max.value(), c.tableMax) << c.name;
    if (c.tableMax > 0) {
      EXPECT_EQ(e.Bankroll.value(), 5000) << c.name;
      EXPECT_EQ(e.At_Max.itemIndex(), Engine::kStay) << c.name;
      EXPECT_EQ(e.Bet.number(), c.tableMax) << c.name;
      EXPECT_GE(e.tally().tableMaxHits(), 1) << c.name;
    }

    // The same journal, gone on with: the whole lines kept, the cut bytes
    // dropped, the resumed run's ticks after them.
    EXPECT_EQ(window.recorder.path(), path) << c.name;
    const std::string goneOn = readAll(path);
    EXPECT_EQ(goneOn.substr(0, kept.wholeBytes), left.substr(0, kept.wholeBytes)) << c.name;
    EXPECT_EQ(testing::replayedState(goneOn), testing::engineState(e)) << c.name;

    // Play goes on, on the live scheduler, kept in the same journal.
    ASSERT_TRUE(window.engine->userClickNumber(aMiss(e))) << c.name;
    finishRun(*window.engine, later);
    EXPECT_FALSE(e.inputLocked()) << c.name;
    EXPECT_EQ(testing::replayedState(readAll(path)), testing::engineState(e)) << c.name;
  }
}

// A journal that reads but does not fit the engine (a line it refuses) is
// not gone on with: the player is told by the window, the file left as it is.
TEST(Resume, AJournalThatDoesNotFitIsLeftAsItIs) {
  const testing::ScratchDir scratch("kelvora-resume");
  const std::string folder = scratch.file("sessions");
  JournalLine spin;
  spin.ms = kStartMs + 10;
  spin.name = "FlatButton7";
  JournalLine tick;
  tick.ms = kStartMs + 20;
  tick.kind = LineKind::Tick;
  tick.name = "SquareTimer";
  std::string path;
  {
    std::unique_ptr<JournalWriter> writer = JournalWriter::create(folder, kStartMs);
    ASSERT_TRUE(writer->append(spin) && writer->append(tick));
    path = writer->path();
  }
  const std::string text = readAll(path);
  VirtualScheduler live(kStartMs + 60'000);
  Window window(live);
  ASSERT_TRUE(window.resume(folder));
  EXPECT_EQ(window.problem, "line 3: the timer SquareTimer is not running then");
  EXPECT_EQ(window.recorder.path(), "") << "not gone on with";
  EXPECT_EQ(window.engine->NumbersList.count(), 1) << "the lines before it played";
  EXPECT_EQ(readAll(path), text);
}

// Which journal is offered: looking back from the newest, the first that
// has a spin and was not ended; what cannot be read ends the search.
TEST(Resume, OffersTheNewestSessionWithASpinThatWasNotEnded) {
  auto line = [](LineKind kind, std::string name = {}, int value = 0) {
    JournalLine made;
    made.ms = kStartMs + 10;
    made.kind = kind;
    made.name = std::move(name);
    made.value = value;
    return made;
  };
  const std::vector<JournalLine> spin = {line(LineKind::Click, "FlatButton7")};
  const std::vector<JournalLine> noSpin = {line(LineKind::Value, "Initial_Bet", 5)};
  const std::vector<JournalLine> ended = {line(LineKind::Click, "FlatButton7"),
                                          line(LineKind::End)};
  struct Folder {
    std::string path;
    CountingDisk disk;
    std::vector<std::unique_ptr<JournalWriter>> underWay;  // other windows' sessions
    int64_t startMs = kStartMs;

    // A journal of `lines`, each a second after the one before; left open
    // (a session under way) or with its last byte but one spoilt if asked.
    std::string journal(const std::vector<JournalLine>& lines, bool open = false,
                        bool spoilt = false) {
      std::unique_ptr<JournalWriter> writer = JournalWriter::create(path, startMs);
      startMs += 1000;
      std::string text;
      for (const JournalLine& l : lines) text += formatLine(l);
      if (spoilt) text[text.size() - 2] ^= 1;
      EXPECT_TRUE(writer->append(text));
      std::string made = writer->path();
      if (open) underWay.push_back(std::move(writer));
      return made;
    }
  };
  using Offer = std::pair<std::string, std::vector<std::string>>;  // the path; the notices
  struct Case {
    const char* name;
    std::function<Offer(Folder&)> make;  // the folder's entries, oldest first
  };
  const Case cases[] = {
      {"nothing there", [](Folder&) { return Offer{}; }},
      {"the newest of two",
       [&](Folder& f) {
         f.journal(spin);
         return Offer{f.journal(spin), {}};
       }},
      {"a newer one with no spin passed over",
       [&](Folder& f) {
         const std::string offered = f.journal(spin);
         f.journal(noSpin);
         return Offer{offered, {}};
       }},
      {"an ended one, and none before it",
       [&](Folder& f) {
         f.journal(spin);
         f.journal(ended);
         return Offer{};
       }},
      {"another window's session under way passed over",
       [&](Folder& f) {
         const std::string offered = f.journal(spin);
         f.journal(spin, true);
         return Offer{offered, {}};
       }},
      {"a FIFO passed over, told",
       [&](Folder& f) {
         const std::string offered = f.journal(spin);
         const std::string fifo = f.path + "/session-20991231-000000-000.journal";
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         return Offer{offered,
                      {"Kelvora passed over " + fifo +
                       " in the journal folder: it is a FIFO, not a journal. It is left as it "
                       "is."}};
       }},
      {"one that does not read ends the search",
       [&](Folder& f) {
         f.journal(spin);
         const std::string spoilt = f.journal(spin, false, true);
         return Offer{{},
                      {"The last session cannot be resumed: its journal " + spoilt +
                       " does not read (line 2: the line is damaged (its check does not match)). "
                       "It is left as it is."}};
       }},
      {"one that cannot be read ends the search",
       [&](Folder& f) {
         f.journal(spin);
         f.disk.unreadable = f.journal(spin);
         return Offer{{},
                      {"The last session cannot be resumed: its journal " + f.disk.unreadable +
                       " cannot be read (Input/output error). It is left as it is."}};
       }},
  };
  for (const Case& c : cases) {
    const testing::ScratchDir scratch("kelvora-resume");
    Folder folder;
    folder.path = scratch.file("sessions");
    ASSERT_EQ(::mkdir(folder.path.c_str(), 0700), 0);
    const Offer expected = c.make(folder);
    std::vector<std::string> told;
    const std::optional<Resume> last = Resume::find(
        journalsIn(folder.path), [&](const std::string& t) { told.push_back(t); }, folder.disk);
    EXPECT_EQ(last ? last->path() : std::string(), expected.first) << c.name;
    EXPECT_EQ(told, expected.second) << c.name;
  }
}

// The lines kept while the window starts (the first line, the remembered
// settings) wait for the first frame, or for the next line flushed: the
// start does not wait on the disk, and nothing is lost meanwhile.
TEST(Recorder, HoldsTheStartsFlushesUntilTheFirstFrameOrTheNextLine) {
  struct Case {
    const char* name;
    bool firstFrame;  // flush() after the start, as the window's first frame does
  };
  for (const Case& c : {Case{"the first frame", true}, Case{"the first spin", false}}) {
    const testing::ScratchDir scratch("kelvora-recorder");
    CountingDisk disk;
    VirtualScheduler live(kStartMs);
    Window window(live, disk);
    Engine& e = *window.engine;
    {
      const Recorder::Hold hold(window.recorder);
      window.recorder.keepSessionsIn(scratch.file("sessions"));
      window.recorder.startJournal();
      {
        const Recorder::Hold again(window.recorder);  // a hold inside a hold
      }
      ASSERT_TRUE(e.userSetValue(e.Initial_Bet, 5));
      ASSERT_TRUE(e.userSelect(e.Game_Mode, 1));
    }
    EXPECT_EQ(disk.dataFlushes, 0) << c.name;
    const std::string path = window.recorder.path();
    EXPECT_EQ(readJournal(readAll(path)).lines.size(), 2u) << c.name << ": written at once";
    if (c.firstFrame) {
      window.recorder.flush();
      EXPECT_EQ(disk.dataFlushes, 1) << c.name;
    }
    ASSERT_TRUE(e.userClickNumber(7));
    EXPECT_EQ(disk.dataFlushes, c.firstFrame ? 2 : 1) << c.name << ": one flush takes them all";
    ASSERT_TRUE(e.userClickNumber(8));
    EXPECT_EQ(disk.dataFlushes, c.firstFrame ? 3 : 2) << c.name << ": each line flushed after";
  }
}

// Where the journal cannot be begun, or stops taking lines, the player is
// told once, with the reason, and play goes on unkept.
TEST(Recorder, AJournalNotKeptIsToldOnceAndPlayGoesOn) {
  const testing::ScratchDir scratch("kelvora-recorder");
  struct Case {
    const char* name;
    std::string folder;
    int failWritesFrom;  // -1: every write works
    std::string notice;
    size_t linesKept;
  };
  std::ofstream(scratch.file("a file")) << "x";
  const Case cases[] = {
      {"a folder that cannot be made", scratch.file("a file/sessions"), -1,
       "This session is not being kept: a crash or a close would lose it (the numbers log can "
       "still be saved with Ctrl+S).\n\nKelvora cannot create the folder " +
           scratch.file("a file/sessions") + ": Not a directory",
       0},
      {"a disk that fills up", scratch.file("full"), 3,
       "This session is no longer being kept: a crash or a close from now on would lose what "
       "follows.\n\nThe journal cannot write ",
       2},
  };
  for (const Case& c : cases) {
    CountingDisk disk;
    disk.failWritesFrom = c.failWritesFrom;
    VirtualScheduler live(kStartMs);
    Window window(live, disk);
    window.recorder.keepSessionsIn(c.folder);
    window.recorder.startJournal();
    const std::string path = window.recorder.path();
    Engine& e = *window.engine;
    for (int n : {3, 14, 25, 36, 0}) ASSERT_TRUE(e.userClickNumber(n)) << c.name;
    EXPECT_EQ(e.NumbersList.count(), 5) << c.name;
    ASSERT_EQ(window.notices.size(), 1u) << c.name;
    EXPECT_TRUE(window.notices[0].starts_with(c.notice)) << window.notices[0];
    EXPECT_EQ(window.recorder.path(), "") << c.name;
    if (!path.empty()) {
      EXPECT_EQ(window.notices[0], c.notice + path + ": No space left on device");
      EXPECT_EQ(readJournal(readAll(path)).lines.size(), c.linesKept) << c.name;
    }
  }
}

// "New session" ends the journal with its own line, flushed at once: the
// session is never offered again, and nothing more goes into it.
TEST(Recorder, EndsAJournalForGood) {
  const testing::ScratchDir scratch("kelvora-recorder");
  const std::string folder = scratch.file("sessions");
  VirtualScheduler live(kStartMs);
  Window window(live);
  window.recorder.keepSessionsIn(folder);
  window.recorder.startJournal();
  const std::string path = window.recorder.path();
  Engine& e = *window.engine;
  ASSERT_TRUE(e.userClickNumber(7));
  live.advanceBy(2500);
  window.recorder.endJournal();
  EXPECT_EQ(window.recorder.path(), "");
  const std::string ended = readAll(path);
  const Journal journal = readJournal(ended);
  ASSERT_TRUE(journal.ended());
  EXPECT_EQ(journal.lines.back().ms, kStartMs + 2500);
  ASSERT_TRUE(e.userClickNumber(8));
  EXPECT_EQ(readAll(path), ended);
  EXPECT_FALSE(Resume::find(journalsIn(folder), [](const std::string&) {}));
}

}  // namespace
}  // namespace kelvora::session
