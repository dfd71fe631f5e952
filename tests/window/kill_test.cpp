// SPDX-License-Identifier: GPL-3.0-or-later
// The window killed (SIGKILL) at random moments while it is played at random
// on real timers (kill_driver.cpp): during lighting runs, save dialogs,
// message boxes and with typed numbers waiting. After each kill the session
// is resumed as the next start resumes it, and what the resume shows must be
// what kelvora-replay gives on the journal the kill left: the whole engine
// as the journal's player leaves it, and kelvora-replay's last record.
//
// KELVORA_KILLS sets how many kills (a few by default; docs/ARCHITECTURE.md: a soak of
// hundreds), KELVORA_KILL_SEED the first seed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "session/journal.h"
#include "tests/replay/replay_fixture.h"
#include "tests/session/journal_state.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/window/form_fixture.h"
#include "tools/replay/record.h"
#include "window/unit1.h"

extern char** environ;

namespace kelvora::testing {
namespace {

constexpr int kDefaultKills = 4;

int64_t fromEnvironment(const char* name, int64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::stoll(value) : fallback;
}

// The driver, started with its output on a pipe; killed when it goes.
class Driver {
 public:
  Driver(unsigned seed, const std::string& settings, const std::string& saves) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string seedText = std::to_string(seed);
    std::vector<char*> args = {
        const_cast<char*>(KELVORA_KILL_DRIVER), const_cast<char*>(seedText.c_str()),
        const_cast<char*>(settings.c_str()), const_cast<char*>(saves.c_str()), nullptr};
    const int spawned =
        ::posix_spawn(&pid_, KELVORA_KILL_DRIVER, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
    if (spawned != 0) throw std::runtime_error("cannot start " KELVORA_KILL_DRIVER);
  }
  ~Driver() {
    kill();
    ::close(out_);
  }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Waits (at most `ms`) for the driver to say `line`.
  bool waitFor(const std::string& line, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (said_.find(line + "\n") != std::string::npos) return true;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0 && !readSome()) return false;
    }
    return false;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    while (readSome()) {
    }
  }
  // What the driver was in the middle of when it went.
  std::string lastState() const {
    const size_t end = said_.rfind('\n');
    if (end == std::string::npos) return "starting";
    const size_t begin = said_.rfind('\n', end - 1);
    return said_.substr(begin == std::string::npos ? 0 : begin + 1,
                        end - (begin == std::string::npos ? 0 : begin + 1));
  }

 private:
  bool readSome() {
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    said_.append(buffer, static_cast<size_t>(n));
    return true;
  }
  pid_t pid_ = -1;
  int out_ = -1;
  std::string said_;
};

// kelvora-replay's record of the state of `engine`, its fields by name.
replay::testing::Record recordOf(const Engine& engine) {
  std::string out;
  replay::appendRecord(out, session::Event{}, session::Outcome{}, engine);
  return replay::testing::Record(out);
}

TEST(Kill, EveryResumeIsWhatKelvoraReplayGivesOnTheJournalTheKillLeft) {
  ScratchDir scratch("kelvora-kill");
  scratch.holdHomes();
  const std::string settings = scratch.file("config/kelvora.conf");
  const std::string saves = scratch.file("saves");
  std::filesystem::create_directories(saves);
  const std::string folder = scratch.file("state/kelvora/sessions");
  const std::string copy = scratch.file("copy");

  const int64_t kills = fromEnvironment("KELVORA_KILLS", kDefaultKills);
  const auto firstSeed = static_cast<unsigned>(fromEnvironment("KELVORA_KILL_SEED", 1));
  std::mt19937 random(firstSeed);
  std::map<std::string, int> seen;  // figures, printed at the end
  for (int64_t k = 0; k < kills; ++k) {
    const unsigned seed = firstSeed + static_cast<unsigned>(k);
    SCOPED_TRACE("kill " + std::to_string(k) + ", seed " + std::to_string(seed));
    {
      Driver driver(seed, settings, saves);
      // Real time: the driven window runs on real timers. Now and then the
      // kill comes while the window is still starting (resuming).
      const bool early = std::uniform_int_distribution<int>(0, 9)(random) == 0;
      if (!early) {
        ASSERT_TRUE(driver.waitFor("ready", 60'000)) << "the window did not come up";
      }
      std::this_thread::sleep_for(
          std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
      driver.kill();
      ++seen["killed while: " + driver.lastState()];
    }

    // The journals as the kill left them, before the resume goes on with one.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);

    VirtualScheduler clock(QDateTime::currentMSecsSinceEpoch());
    QStringList notices;
    bool asked = false;
    auto form = std::make_unique<TForm1>(clock);
    form->setResumeAnswer([&asked](const QString&) { return asked = true; });
    form->setNoticeShower([&notices](const QString& text) { notices << text; });
    form->beginSession();
    EXPECT_TRUE(notices.isEmpty()) << notices.join("\n").toStdString();
    if (!asked) {
      ++seen["nothing to resume"];
      continue;
    }
    const std::string kept =
        readAll(copy + "/" + std::filesystem::path(form->journalPath()).filename().string());
    const session::Journal journal = session::readJournal(kept);
    ASSERT_EQ(journal.problem, "");
    {
      // What the kill interrupted, as the journal's player finds it.
      session::PlayedJournal interrupted(journal);
      EXPECT_TRUE(interrupted.playAll()) << interrupted.player().problem();
      if (interrupted.engine().inputLocked()) ++seen["a lighting run under way"];
      if (!interrupted.engine().typedWaiting().empty()) ++seen["typed numbers waiting"];
      if (journal.tornTail) ++seen["a torn last line"];
    }
    ++seen["resumed"];

    const Engine& resumed = form->engine();
    EXPECT_EQ(engineState(resumed), replayedState(journal));
    const std::string path = scratch.file("kept.journal");
    std::ofstream(path, std::ios::binary) << kept;
    const replay::testing::RunResult run = replay::testing::runReplay({"--jsonl", path});
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.err;  // 1: a save failed
    const std::vector<replay::testing::Record> records = replay::testing::records(run.out);
    ASSERT_FALSE(records.empty());
    const replay::testing::Record shown = recordOf(resumed);
    for (const char* key : {"Spin_Count", "Loss_Streak", "Last_Spin_Won", "Bet_Active",
                            "Progression_Step", "Stake", "Balance_Amount", "Balance_Peak",
                            "Square_Table", "Sequence_Length", "Bet", "Prediction_List", "Lit"})
      EXPECT_EQ(records.back().raw(key), shown.raw(key)) << key;
  }
  std::string figures;
  for (const auto& [what, count] : seen)
    figures += "  " + what + ": " + std::to_string(count) + "\n";
  std::printf("%lld kills:\n%s", static_cast<long long>(kills), figures.c_str());
}

}  // namespace
}  // namespace kelvora::testing
