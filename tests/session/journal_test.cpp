// SPDX-License-Identifier: GPL-3.0-or-later
// The session journal: a session driven on late timers, journaled, then
// replayed by kelvora-replay with the same records; journals cut short or
// spoilt; the folder and its files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/engine.h"
#include "session/journal.h"
#include "session/journal_file.h"
#include "session/journal_player.h"
#include "session/recorder.h"
#include "tests/replay/replay_fixture.h"
#include "tests/session/journal_state.h"
#include "tests/support/engine_state.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"
#include "tools/replay/journal_replay.h"
#include "tools/replay/record.h"

namespace kelvora::session {
namespace {

using testing::readAll;

constexpr int64_t kStartMs = 1'700'000'000'000;

// A scratch folder of the test's own, removed after it. In memory where the
// system offers it: every journal line is flushed to the disk.
testing::ScratchDir memoryFolder() {
  const std::filesystem::path shm = "/dev/shm";
  return testing::ScratchDir("kelvora-journal",
                             std::filesystem::is_directory(shm) ? shm : testing::scratchBase());
}

// Timers that tick late by a varying few milliseconds, as real timers do, so
// that the ticks fall at times no virtual schedule would give.
class LateScheduler : public Scheduler {
 public:
  explicit LateScheduler(int64_t startMs) : now_(startMs) {}
  int64_t nowMs() const override { return now_; }
  void start(Timer& timer) override {
    stop(timer);
    armed_.push_back({&timer, now_ + std::max(timer.interval(), 1) + late(), order_++});
  }
  void stop(Timer& timer) override {
    std::erase_if(armed_, [&](const Entry& e) { return e.timer == &timer; });
  }
  void advanceTo(int64_t ms) {
    for (;;) {
      Entry* next = nullptr;
      for (Entry& e : armed_)
        if (e.due <= ms &&
            (!next || e.due < next->due || (e.due == next->due && e.order < next->order)))
          next = &e;
      if (!next) break;
      now_ = next->due;
      Timer& timer = *next->timer;
      next->due += std::max(timer.interval(), 1) + late();
      fire(timer);
    }
    now_ = std::max(now_, ms);
  }

 private:
  struct Entry {
    Timer* timer;
    int64_t due;
    uint64_t order;
  };
  int64_t late() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<int64_t>((state_ >> 33) % 9);  // 0 to 8 ms
  }
  int64_t now_;
  uint64_t order_ = 0;
  uint64_t state_ = 7;
  std::vector<Entry> armed_;
};

// What the window shows, beside the recorder that keeps the session: the
// record of every input as kelvora-replay writes it, taken just before the
// next one, and what the recorder tells the player.
class Records : public EngineHost {
 public:
  explicit Records(const Scheduler& clock) : clock_(clock) {}
  void attach(const Engine& engine, std::string journalPath) {
    engine_ = &engine;
    journalPath_ = std::move(journalPath);
  }

  // Told once the recorder has kept the input's line: the last in the file.
  void inputTaken(const UserInput& input, int64_t ms) override {
    takeRecord();
    pending_ = inputLine(input, ms);
    const std::string text = readAll(journalPath_);
    pending_->number = std::count(text.begin(), text.end(), '\n');
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), formatLine(*pending_))
        << "kept before it was told";
    pendingPath_.clear();
    outcome_ = {};
    lastMs_ = ms;
  }
  void tickTaken(const Timer&, int64_t ms) override { lastMs_ = ms; }
  void errorReported(const std::string& message, ErrorKind kind) override {
    if (kind == ErrorKind::TableEnd) outcome_.tableEnd = true;
    if (outcome_.failed) return;
    outcome_.failed = true;
    outcome_.error = message;
  }
  void spinScored(const ScoredSpin& spin) override { outcome_.scored = spin; }
  std::optional<std::string> chooseSaveFile(SaveDialog&) override {
    pendingPath_ = savePath;
    lastMs_ = clock_.nowMs();
    return savePath;
  }

  // The record of the input under way, once what followed it has run.
  void takeRecord() {
    if (!pending_) return;
    outcome_.acted = true;
    outcome_.doneMs = lastMs_;
    const std::string input = lineInput(*pending_);
    replay::appendRecord(records, replay::journalEvent(*pending_, input, pendingPath_), outcome_,
                         *engine_);
    pending_.reset();
  }

  std::string savePath;
  std::string records;
  std::vector<std::string> notices;

 private:
  const Scheduler& clock_;
  std::string journalPath_;
  const Engine* engine_ = nullptr;
  int64_t lastMs_ = kStartMs;
  std::optional<JournalLine> pending_;
  std::string pendingPath_;
  session::Outcome outcome_;
};

// The window's keeping of a session, on `clock`: the recorder between the
// engine and what the window shows, its journal begun in `folder`.
struct Kept {
  Kept(const std::string& folder, Scheduler& clock, FileSystem& fs = standardFileSystem())
      : records(clock),
        recorder(
            records, clock, [this](const std::string& text) { records.notices.push_back(text); },
            fs),
        engine(clock, recorder, ChangeReports::On) {
    recorder.keepSessionsIn(folder);
    recorder.startJournal();
    EXPECT_NE(recorder.path(), "");
    records.attach(engine, recorder.path());
    engine.setStatusRefresh(StatusRefresh::AfterEachEvent);
    engine.setFileSystem(recorder.fileSystem());
  }

  Records records;
  Recorder recorder;
  Engine engine;
};

// A number the proposal does not hold: every live bet is lost.
int aMiss(const Engine& engine) {
  for (int n = 0; n < kNumbers; ++n) {
    bool proposed = engine.actNumber(n)->visible();
    for (const std::string& line : engine.Prediction_List.lines())
      proposed = proposed || line == std::to_string(n);
    if (!proposed) return n;
  }
  return 0;
}

struct Played {
  std::string journalPath;
  std::string records;
  std::string state;
};

// A session in one game mode on late timers: the highest initial bet and
// Martingale, every live bet lost (so the table ends), numbers typed now and
// then while a run is under way, an undo brought back by a redo and one that
// stays, a setting changed, a save that works and one that fails.
Played playSession(const std::string& folder, int mode, int spins) {
  LateScheduler clock(kStartMs);
  Kept kept(folder, clock);
  Records& host = kept.records;
  Engine& engine = kept.engine;

  engine.userSetValue(engine.Initial_Bet, 10000);
  engine.userSelect(engine.Betting_System, 0);
  engine.userSelect(engine.Game_Mode, mode);
  const int64_t gaps[] = {900, 2600, 5000, 1300, 3100};
  for (int i = 0; i < spins; ++i) {
    if (i % 4 == 3) {
      clock.advanceTo(clock.nowMs() + 40);  // while a run may be under way
    } else {
      while (engine.inputLocked()) clock.advanceTo(clock.nowMs() + 50);
      clock.advanceTo(clock.nowMs() + gaps[i % 5] + i);
    }
    if (i == 7) {
      host.savePath = folder + "/log.txt";
      engine.userClick(engine.SpeedButton2);
    } else if (i == 9) {
      host.savePath = folder + "/no such folder/log.txt";
      engine.userClick(engine.SpeedButton2);
    } else if (i == spins - 4) {
      engine.userSetPosition(engine.SafeLevel, 2);
    } else if (i == spins - 6) {
      engine.userClick(engine.Undo);
      clock.advanceTo(clock.nowMs() + 700);
      engine.userClick(engine.Redo);
    } else if (i == spins - 2) {
      engine.userClick(engine.Undo);
    } else if (i == 35) {
      // Typed while the run may be under way: it waits its turn, and
      // another typed behind it waits for the run of the first.
      engine.userTypeNumber(aMiss(engine));
      engine.userTypeNumber(aMiss(engine));
    } else {
      engine.userClickNumber(aMiss(engine));
    }
  }
  clock.advanceTo(clock.nowMs() + 10'000);
  host.takeRecord();
  EXPECT_EQ(host.notices, std::vector<std::string>{});
  return {kept.recorder.path(), host.records, testing::engineState(engine)};
}

// Plays the whole lines of a journal on a fresh engine; the state it leaves.
std::string playJournal(const Journal& journal, size_t* played = nullptr) {
  return testing::replayedState(journal, played);
}

class JournalReplay : public ::testing::TestWithParam<int> {};

TEST_P(JournalReplay, GivesTheRecordsOfTheSessionItKept) {
  const testing::ScratchDir folder = memoryFolder();
  const Played session = playSession(folder.path(), GetParam(), 60);
  ASSERT_FALSE(session.records.empty());
  if (GetParam() != 2) {
    // Martingale ran past its last row among the inputs.
    EXPECT_NE(session.records.find("is not a valid integer value"), std::string::npos);
  }
  EXPECT_NE(session.records.find("Cannot create file"), std::string::npos);
  EXPECT_NE(session.records.find("\"input\":\"typed "), std::string::npos)
      << "numbers typed to wait";
  EXPECT_NE(session.records.find("\"input\":\"click Redo\""), std::string::npos);

  const replay::testing::RunResult run =
      replay::testing::runReplay({"--jsonl", session.journalPath});
  EXPECT_EQ(run.status, 1) << run.err;  // the failed save, as for a script
  EXPECT_EQ(run.out, session.records);

  // The engine state itself, not only what the records show.
  const Journal journal = readJournal(readAll(session.journalPath));
  EXPECT_EQ(journal.problem, "");
  EXPECT_FALSE(journal.tornTail);
  EXPECT_EQ(playJournal(journal), session.state);
}

INSTANTIATE_TEST_SUITE_P(GameModes, JournalReplay, ::testing::Values(0, 1, 2, 3));

TEST(JournalReplay, NeverWritesTheSavedFileAgain) {
  const testing::ScratchDir folder = memoryFolder();
  const Played session = playSession(folder.path(), 0, 10);
  const std::string log = folder.file("log.txt");
  ASSERT_TRUE(std::filesystem::exists(log));
  std::filesystem::remove(log);
  replay::testing::runReplay({session.journalPath});
  playJournal(readJournal(readAll(session.journalPath)));
  EXPECT_FALSE(std::filesystem::exists(log));
}

// A flush of the journal that takes long (a slow disk) leaves the time an
// event runs at where it was kept: a tick kept at a second's last
// milliseconds draws from that second, however far the clock has gone on by
// the time its handler runs, and so draws what its replay draws.
TEST(JournalTime, ASlowFlushLeavesATickInTheSecondItWasKeptAt) {
  // The clock goes on while the disk takes its time, as a real one does.
  struct SlowDisk : StandardFileSystem {
    VirtualScheduler* clock = nullptr;
    int64_t delayMs = 0;
    int fdatasync(int fd) override {
      clock->jumpTo(clock->nowMs() + delayMs);
      return FileSystem::fdatasync(fd);
    }
  };
  struct Case {
    int64_t delayMs;
    int64_t tickMs;  // within its second, where the run's first tick falls
  };
  constexpr int64_t kSecond = kStartMs + 60'000;
  for (const Case& c :
       {Case{0, 998}, Case{2, 998}, Case{1, 999}, Case{40, 990}, Case{1500, 998}, Case{5, 0}}) {
    const testing::ScratchDir folder = memoryFolder();
    VirtualScheduler clock(kStartMs);
    SlowDisk disk;
    disk.clock = &clock;
    disk.delayMs = c.delayMs;
    Kept kept(folder.path(), clock, disk);
    Engine& engine = kept.engine;
    for (int n : {1, 2, 3, 4}) ASSERT_TRUE(engine.userClickNumber(n));
    // The run's timer starts once the click is kept; its first tick comes one
    // interval later, at the moment the case wants.
    clock.jumpTo(kSecond + c.tickMs - engine.Timer_Mode2.interval() - c.delayMs);
    ASSERT_TRUE(engine.userClickNumber(5));
    ASSERT_EQ(clock.nextDue(), kSecond + c.tickMs) << c.delayMs << " " << c.tickMs;
    while (engine.inputLocked() && clock.runNext(clock.nowMs() + 10'000)) {
    }
    const std::string text = readAll(kept.recorder.path());
    ASSERT_NE(text.find(std::to_string(kSecond + c.tickMs) + " tick Timer_Mode2"),
              std::string::npos)
        << c.delayMs << " " << c.tickMs;
    EXPECT_EQ(testing::replayedState(text), testing::engineState(engine))
        << "a flush of " << c.delayMs << " ms, the tick at " << c.tickMs;
  }
}

TEST(JournalCut, AtEveryByteResumesToTheWholeLinesBeforeTheCut) {
  const testing::ScratchDir folder = memoryFolder();
  const std::string text = readAll(playSession(folder.path(), 0, 6).journalPath);
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    const std::string_view prefix = std::string_view(text).substr(0, cut);
    const Journal journal = readJournal(prefix);
    ASSERT_EQ(journal.problem, "") << cut;
    const size_t wholeLines = static_cast<size_t>(std::count(prefix.begin(), prefix.end(), '\n'));
    EXPECT_EQ(journal.lines.size(), wholeLines > 0 ? wholeLines - 1 : 0) << cut;
    EXPECT_EQ(journal.tornTail, cut == 0 || text[cut - 1] != '\n') << cut;
    EXPECT_EQ(journal.wholeBytes, prefix.rfind('\n') + 1) << cut;
    size_t played = 0;
    playJournal(journal, &played);
    EXPECT_EQ(played, journal.lines.size()) << cut;
  }
}

TEST(JournalRead, RefusesWhatItCannotTrust) {
  const std::string header = headerLine(kStartMs);
  JournalLine spin;
  spin.ms = kStartMs + 5;
  spin.name = "FlatButton7";
  const std::string good = formatLine(spin);
  std::string spoilt = good;
  spoilt[15] = '8';  // the time changed, the check not
  const std::string nextFormat = std::to_string(kJournalFormat + 1);
  std::string newer;
  {
    // A newer format with a right check: the reason names both formats.
    const std::string body = "kelvora-journal " + nextFormat + " 9.0 1";
    uint32_t hash = 2166136261u;
    for (char c : body) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char check[16];
    std::snprintf(check, sizeof check, "%08x", hash);
    newer = body + " #" + check + "\n";
  }
  struct Case {
    std::string text;
    std::string problem;
  } cases[] = {
      {header + spoilt + good, "line 2: the line is damaged (its check does not match)"},
      {newer + good, "line 1: the journal's format " + nextFormat +
                         " (Kelvora 9.0) is newer than this program reads (" +
                         std::to_string(kJournalFormat) + ")"},
      {"7\n12\n", "line 1: the line is damaged (its check does not match)"},
      {good + good, "line 1: not a Kelvora session journal"},
  };
  for (const Case& c : cases) {
    const Journal journal = readJournal(c.text);
    EXPECT_EQ(journal.problem, c.problem) << c.text;
  }
  // Only a last line with no line end is torn (a kill, a power cut): left
  // out, the rest kept. A whole last line whose check fails was damaged
  // after it was written, and the journal with it.
  const Journal torn = readJournal(header + good + spoilt.substr(0, spoilt.size() - 1));
  EXPECT_EQ(torn.problem, "");
  EXPECT_TRUE(torn.tornTail);
  EXPECT_EQ(torn.lines.size(), 1u);
  const Journal damaged = readJournal(header + good + spoilt);
  EXPECT_EQ(damaged.problem, "line 3: the line is damaged (its check does not match)");
  EXPECT_FALSE(damaged.tornTail);
}

TEST(JournalRead, KeepsEveryByteOfAPathAndAMessage) {
  JournalLine line;
  line.ms = 1;
  line.kind = LineKind::Chose;
  line.text = std::string("/tmp/a b\\c #12345678\n\t\x7f\xc3\xa9", 23);
  const Journal journal = readJournal(headerLine(0) + formatLine(line));
  ASSERT_EQ(journal.problem, "");
  ASSERT_EQ(journal.lines.size(), 1u);
  EXPECT_EQ(journal.lines[0].text, line.text);
}

TEST(KelvoraReplay, RefusesAJournalThatDoesNotFit) {
  const testing::ScratchDir folder = memoryFolder();
  const std::string path = playSession(folder.path(), 0, 6).journalPath;
  const std::string text = readAll(path);
  JournalLine tick;
  tick.ms = kStartMs;
  tick.kind = LineKind::Tick;
  tick.name = "SquareTimer";
  struct Case {
    std::string text;
    std::string err;
  } cases[] = {
      {headerLine(kStartMs) + formatLine(tick),
       "kelvora-replay: line 2: the timer SquareTimer is not running then\n"},
      {text.substr(0, text.find('\n') + 20) + "\n" + text.substr(text.find('\n') + 20),
       "kelvora-replay: line 2: the line is damaged (its check does not match)\n"},
  };
  for (const Case& c : cases) {
    const std::string bad = folder.file("bad.journal");
    std::ofstream(bad, std::ios::binary) << c.text;
    const replay::testing::RunResult run = replay::testing::runReplay({"--jsonl", bad});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST(JournalFolder, IsPrivateAndNamedByTheStartTime) {
  const testing::ScratchDir scratch = memoryFolder();
  const std::string folder = scratch.file("state/kelvora/sessions");
  const std::unique_ptr<JournalWriter> writer = JournalWriter::create(folder, kStartMs + 123);
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(writer->path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(writer->path(), folder + "/session-20231114-221320-123.journal");
  // A second session in the same millisecond gets a name of its own.
  EXPECT_NE(JournalWriter::create(folder, kStartMs + 123)->path(), writer->path());
}

TEST(JournalFolder, ThatCannotBeMadeSaysWhy) {
  const testing::ScratchDir scratch = memoryFolder();
  const std::string file = scratch.file("a file");
  std::ofstream(file) << "x";
  try {
    JournalWriter::create(file + "/kelvora/sessions", kStartMs);
    FAIL() << "created under a file";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot create the folder " + file + "/kelvora: Not a directory");
  }
}

TEST(JournalFolder, KeepsTheNewestAndEveryJournalItCannotRead) {
  const testing::ScratchDir scratch = memoryFolder();
  const std::string folder = scratch.path().string();
  std::vector<std::string> made;
  for (int i = 0; i < 6; ++i)
    made.push_back(JournalWriter::create(folder, kStartMs + i * 1000)->path());
  // The oldest is of a newer program: never removed.
  std::ofstream(made[0], std::ios::trunc) << "kelvora-journal 99 9.0 1 #00000000\n";
  pruneJournals(folder, 3, made[5]);
  EXPECT_EQ(journalsIn(folder), (std::vector<std::string>{made[0], made[4], made[5]}));
}

// The file system as it is, but for entries named as devices, which stand
// for /dev/null, and with every open of the folder's entries watched.
struct WatchedDisk : StandardFileSystem {
  std::vector<std::string> devices;
  std::vector<std::pair<std::string, int>> opens;  // path, flags
  bool fchmodFails = false;

  bool isDevice(const std::string& path) const {
    return std::find(devices.begin(), devices.end(), path) != devices.end();
  }
  int lstat(const std::string& path, struct stat& status) override {
    return FileSystem::lstat(isDevice(path) ? "/dev/null" : path, status);
  }
  int open(const std::string& path, int flags, mode_t mode) override {
    opens.emplace_back(path, flags);
    return FileSystem::open(isDevice(path) ? "/dev/null" : path, flags, mode);
  }
  bool listFolder(const std::string& folder, std::vector<std::string>& names) override {
    if (!FileSystem::listFolder(folder, names)) return false;
    for (const std::string& device : devices) names.push_back(device.substr(folder.size() + 1));
    return true;
  }
  int fchmod(int fd, mode_t mode) override {
    if (!fchmodFails) return FileSystem::fchmod(fd, mode);
    errno = EPERM;
    return -1;
  }
};

// Nothing named like a journal in the folder holds up the start or is lost:
// a FIFO, a device, a folder or a symbolic link is told for what it is,
// never opened in a way that could wait, never followed, read or removed.
TEST(JournalFolder, EntriesThatAreNoJournalsAreToldForWhatTheyAreAndNeverWaitedOn) {
  const testing::ScratchDir scratch = memoryFolder();
  const std::string folder = scratch.path().string();
  WatchedDisk disk;
  std::vector<std::string> journals;
  for (int i = 0; i < 3; ++i)
    journals.push_back(JournalWriter::create(folder, kStartMs + i * 1000)->path());
  auto named = [&](int i) {
    return folder + "/session-20231114-2214" + std::to_string(10 + i) + "-000.journal";
  };
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string words;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "it is a FIFO, not a journal"},
      {"a device", [&](const std::string& p) { disk.devices.push_back(p); },
       "it is a device, not a journal"},
      {"a folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); },
       "it is a folder, not a journal"},
      {"a link to a journal",
       [&](const std::string& p) { ASSERT_EQ(::symlink(journals[1].c_str(), p.c_str()), 0); },
       "it is a symbolic link, and links are not followed there"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) cases[i].make(named(static_cast<int>(i)));

  // First in a child that an alarm ends should any call wait.
  auto lookAtEverything = [&] {
    for (const std::string& path : journalsIn(folder, disk)) {
      std::string why;
      notAJournalFile(path, disk);
      readWholeFile(path, why, disk);
      journalInUse(path, disk);
    }
    pruneJournals(folder, 2, journals[2], disk);
  };
  EXPECT_EXIT(
      {
        ::alarm(10);
        lookAtEverything();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "")
      << "a call waited on an entry";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string path = named(static_cast<int>(i));
    EXPECT_EQ(notAJournalFile(path, disk), c.words) << c.what;
    std::string why;
    EXPECT_EQ(readWholeFile(path, why, disk), std::nullopt) << c.what;
    EXPECT_EQ(why, c.words) << c.what;
    EXPECT_FALSE(journalInUse(path, disk)) << c.what;
    for (const auto& [opened, flags] : disk.opens) {
      if (opened == path) {
        EXPECT_TRUE(flags & O_NONBLOCK) << c.what << " opened to wait";
      }
    }
  }
  EXPECT_EQ(notAJournalFile(journals[1], disk), std::nullopt);
  // The oldest journal went, one beyond the two kept (the entries that are
  // none do not count); every entry that is none stayed.
  std::vector<std::string> left = {journals[1], journals[2]};
  for (size_t i = 0; i < std::size(cases); ++i) left.push_back(named(static_cast<int>(i)));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(journalsIn(folder, disk), left);
}

// A journal folder open to other users is made private when the session
// begins; where it cannot be, the journal is kept and the player is told.
TEST(JournalFolder, OpenToOthersIsMadePrivateOrSaysWhy) {
  struct Case {
    const char* name;
    mode_t mode;
    bool fchmodFails;
    mode_t after;
    std::string warning;  // after the folder's path
  };
  const Case cases[] = {
      {"private already", 0700, false, 0700, ""},
      {"open to the group and others", 0755, false, 0700, ""},
      {"open to all for writing", 0777, false, 0700, ""},
      {"that cannot be changed", 0755, true, 0755,
       " is open to other users (mode 0755) and cannot be made private: Operation not "
       "permitted"},
  };
  for (const Case& c : cases) {
    const testing::ScratchDir scratch = memoryFolder();
    const std::string folder = scratch.file("sessions");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    WatchedDisk disk;
    disk.fchmodFails = c.fchmodFails;
    for (const bool resumed : {false, true}) {
      ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
      std::unique_ptr<JournalWriter> writer;
      if (!resumed) {
        writer = JournalWriter::create(folder, kStartMs, JournalWriter::Flush::Now, disk);
      } else {
        const std::string path = journalsIn(folder).front();
        writer = JournalWriter::reopen(path, readAll(path).size(), disk);
      }
      struct stat status {};
      ASSERT_EQ(::stat(folder.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, c.after) << c.name << (resumed ? ", resumed" : "");
      EXPECT_EQ(writer->warning(),
                c.warning.empty() ? "" : "the journal folder " + folder + c.warning)
          << c.name;
      EXPECT_TRUE(writer->append(headerLine(kStartMs))) << c.name << ": the journal is kept";
    }
  }
}

// Lines held for later (a start's, before its window shows) are in the file
// at once, so a killed program loses none of them; a later line flushed, or
// flush(), takes them to the disk, and nothing waits after that.
TEST(JournalWriter, HeldLinesAreWrittenAtOnceAndFlushedWithTheNext) {
  using Flush = JournalWriter::Flush;
  JournalLine setting;
  setting.ms = kStartMs + 5;
  setting.kind = LineKind::Value;
  setting.name = "Initial_Bet";
  setting.value = 25;
  JournalLine spin;
  spin.ms = kStartMs + 900;
  spin.name = "FlatButton17";
  struct Case {
    const char* name;
    Flush header;
    std::vector<Flush> lines;  // `setting` then `spin`, as many as given
    bool flushAtEnd;
    bool waiting;
  };
  for (const Case& c : {
           Case{"all flushed", Flush::Now, {Flush::Now, Flush::Now}, false, false},
           Case{"held, then flush()", Flush::Later, {Flush::Later}, true, false},
           Case{
               "held, then a line flushed", Flush::Later, {Flush::Later, Flush::Now}, false, false},
           Case{"held and never flushed", Flush::Later, {Flush::Later, Flush::Later}, false, true},
           Case{"only the header held", Flush::Later, {}, false, true},
       }) {
    const testing::ScratchDir scratch = memoryFolder();
    const std::unique_ptr<JournalWriter> writer =
        JournalWriter::create(scratch.file("sessions"), kStartMs, c.header);
    const JournalLine* lines[] = {&setting, &spin};
    for (size_t i = 0; i < c.lines.size(); ++i)
      ASSERT_TRUE(writer->append(*lines[i], c.lines[i])) << c.name;
    if (c.flushAtEnd) {
      ASSERT_TRUE(writer->flush()) << c.name;
    }
    EXPECT_EQ(writer->waiting(), c.waiting) << c.name;
    std::string expected = headerLine(kStartMs);
    for (size_t i = 0; i < c.lines.size(); ++i) expected += formatLine(*lines[i]);
    EXPECT_EQ(readAll(writer->path()), expected) << c.name;
  }
}

TEST(JournalFolder, FollowsXdgStateHome) {
  {
    testing::ScratchDir scratch("kelvora-journal");
    scratch.holdHomes();
    EXPECT_EQ(sessionsFolder(), scratch.file("state/kelvora/sessions"));
  }
  // Not an absolute path: the base-directory rules say to ignore it.
  testing::ScratchDir scratch("kelvora-journal");
  scratch.setEnv("XDG_STATE_HOME", "relative");
  scratch.setEnv("HOME", scratch.file("home"));
  EXPECT_EQ(sessionsFolder(), scratch.file("home/.local/state/kelvora/sessions"));
}

}  // namespace
}  // namespace kelvora::session
