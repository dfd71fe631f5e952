// SPDX-License-Identifier: GPL-3.0-or-later
// Events act as the user's hand, at the moments the time rules give them.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

#include "engine/engine.h"
#include "session/script.h"
#include "session/session.h"
#include "tests/replay/replay_fixture.h"
#include "tools/replay/record.h"

namespace kelvora::replay::testing {
namespace {

// These tests feed short scripts to the replay tool and check the records, messages and files that
// come out. Most go through play(), which adds --jsonl and "-" to the options, hands the script
// over as standard input and expects status 0; tests of failing saves call runReplay themselves,
// as they expect 1. Records come one per event, in script order, so recs[i] belongs to event i +
// 1, a wait or a reset included. The Driven tests skip the command line and step one Session,
// whose engine keeps its state from line to line.
std::vector<Record> play(const std::vector<std::string>& options, const std::string& script) {
  std::vector<std::string> args = options;
  args.insert(args.end(), {"--jsonl", "-"});
  const RunResult r = runReplay(args, script);
  EXPECT_EQ(r.status, 0) << r.err;
  return records(r.out);
}

TEST(Time, EventsFollowOneAnotherByThePause) {
  const auto recs =
      play({"--start-time", "1700000000", "--pause", "400"}, "1\n2\nwait 250\n3\nreset\n4\n5\n6\n");
  ASSERT_EQ(recs.size(), 8u);
  // A record carries the time its event is done. The wait starts at t + 800, a pause after the 2,
  // and ends 250 ms later at t + 1050; the 3 then comes a full pause after that, at t + 1450.
  const int64_t t = kStartMs;
  // Spins 1 to 4 and the reset start no run: each is done when it happens.
  const int64_t want[] = {t, t + 400, t + 800 + 250, t + 1450, t + 1850, t + 2250};
  for (size_t i = 0; i < std::size(want); ++i)
    EXPECT_EQ(recs[i].number("time"), want[i]) << "record " << i + 1;
  // The fifth spin's run: 19 ticks, the first 60 ms on, then 100 to 249 ms apart.
  const int64_t run = recs[6].number("time") - (t + 2650);
  // The 18 gaps after the first tick bound the run: 60 + 1800 = 1860 ms at the least and 60 + 4482
  // = 4542 ms at the most.
  EXPECT_GE(run, 60 + 18 * 100);
  EXPECT_LE(run, 60 + 18 * 249);
  // Only a lower bound: the 400 ms pause, at least 100 ms to the first tick and 18 gaps of at
  // least 100 ms make 2300 ms.
  EXPECT_GE(recs[7].number("time") - recs[6].number("time"), 400 + 100 + 18 * 100);
}

TEST(Time, WithoutAStartTimeTheClockStartsNow) {
  const auto recs = play({}, "3\n");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].number("time"), (kStartSeconds + 12345) * 1000);
}

TEST(UserHand, HiddenControlsTakeNoClick) {
  const auto recs = play({"--start-time", "1700000000"}, "undo\n1\n2\n3\n4\n5\n6\nundo\n6\n7\n6\n");
  ASSERT_EQ(recs.size(), 11u);
  // Undo is not offered before a run has ended with two spins entered.
  EXPECT_EQ(recs[0].number("Spin_Count"), 0);
  // raw() compares the JSON text itself, so an empty list must read exactly "[]".
  EXPECT_EQ(recs[0].raw("Lit"), "[]");
  // The undo of 6 puts back the proposal 6 was scored against, lit.
  const Record& undone = recs[7];
  EXPECT_EQ(undone.number("Spin_Count"), 0);
  EXPECT_EQ(undone.raw("Prediction_List"), recs[5].raw("Prediction_List"));
  EXPECT_EQ(undone.raw("Lit"), recs[5].raw("Lit"));
  EXPECT_EQ(undone.number("Balance_Amount"), recs[5].number("Balance_Amount"));
  // The undone number's cell stays hidden until the next run ends; others take clicks.
  EXPECT_EQ(recs[8].number("Spin_Count"), 0) << "the cell of 6 took a click";
  EXPECT_EQ(recs[8].raw("Prediction_List"), undone.raw("Prediction_List"));
  // The count goes on from the undone state: the 7 makes it 1, and the 6, whose cell is back after
  // that run, makes it 2.
  EXPECT_EQ(recs[9].number("Spin_Count"), 1);
  EXPECT_EQ(recs[10].number("Spin_Count"), 2);
}

// A session driven line by line, with the engine at hand.
class Driven : public ::testing::Test {
 protected:
  // Runs only the first event of `text`, which must hold one. The parsed script stays in scripts_
  // for the rest of the test, so the event is not taken from a temporary.
  const Outcome& line(const std::string& text) {
    scripts_.push_back(parseScript(text, session.engine()));
    return session.run(*scripts_.back().begin());
  }
  void spin(int n) { line(std::to_string(n)); }
  // The first number proposed, so entering it is a hit. Needs a proposal on show, which takes five
  // spins; std::stoi throws on a line that is not a number.
  int proposed() const { return std::stoi(session.engine().Prediction_List.line(0)); }

  Session session{kStartMs, 1000};
  std::vector<Script> scripts_;
};

TEST_F(Driven, ASetRunsItsHandlerOnlyOnARealChange) {
  const Engine& e = session.engine();
  for (int n : {1, 2, 3, 4, 5}) spin(n);
  // The hit moves the balance off its starting 100000. Without it a reset of the bets would leave
  // the same amount, and the check after the first set would prove nothing.
  spin(proposed());
  ASSERT_EQ(e.Balance_Amount, 100036);
  EXPECT_FALSE(line("set Initial_Bet 1").acted);
  EXPECT_EQ(e.Balance_Amount, 100036) << "the bets were reset by a set to the same value";
  // A real change does start the bets afresh: the 36 won are gone and the balance is 100000 times
  // the new bet of 2.
  EXPECT_TRUE(line("set Initial_Bet 2").acted);
  EXPECT_EQ(e.Balance_Amount, 200000);
  EXPECT_EQ(e.Bet.caption(), "2");
}

TEST_F(Driven, EverySettingReachesItsControl) {
  const Engine& e = session.engine();
  struct Case {
    const char* line;
    // A function, not a value, because the control must be read after its line has run, while the
    // table is built before any of them.
    std::function<int()> now;
    int want;
  } cases[] = {
      // The Betting System first: "Sequential 3.2" disables it.
      {"set Betting_System Donald", [&] { return e.Betting_System.itemIndex(); }, 1},
      {"set Game_Mode 2", [&] { return e.Game_Mode.itemIndex(); }, 2},
      {"set SafeLevel 7", [&] { return e.SafeLevel.position(); }, 7},
      {"set Fixed_Matrix 1", [&] { return int{e.Fixed_Matrix.checked()}; }, 1},
      {"set Initial_Bet 250", [&] { return e.Initial_Bet.value(); }, 250},
      {"set Mode3_Reset + OR =", [&] { return e.Mode3_Reset.itemIndex(); }, 0},
      {"set Mode3_Reset Manual", [&] { return e.Mode3_Reset.itemIndex(); }, 2},
      {"set Increase_Till 35", [&] { return e.Increase_Till.value(); }, 35},
      {"set Progression + Init. Bet", [&] { return e.Progression.itemIndex(); }, 1},
      {"set Sequential_Losses 9", [&] { return e.Sequential_Losses.value(); }, 9},
      {"set Sequential_Wins 10000", [&] { return e.Sequential_Wins.value(); }, 10000},
      {"set Fixed_Matrix 0", [&] { return int{e.Fixed_Matrix.checked()}; }, 0},
  };
  // All cases share one session, so each setting stays in force for the cases after it. That is
  // why the order of the table matters, and why Fixed_Matrix can be turned on early and off again
  // at the end.
  for (const Case& c : cases) {
    line(c.line);
    EXPECT_EQ(c.now(), c.want) << c.line;
  }
  EXPECT_EQ(e.Label11.caption(), "7") << "SafeLevel's change handler did not run";
}

TEST_F(Driven, AChangeOfADisabledControlChangesNothing) {
  const Engine& e = session.engine();
  line("set Game_Mode 3");  // TESSARIN-3 keeps Fixed Matrix off
  // Both halves count: the outcome reports that nothing happened, and the box itself is still
  // unchecked.
  EXPECT_FALSE(line("set Fixed_Matrix 1").acted);
  EXPECT_FALSE(e.Fixed_Matrix.checked());
}

// A session that never saves keeps only the recent lines of its numbers log,
// and plays exactly as one that keeps it whole: the same record after every
// event, in every game mode, through undos, resets and waits, the count of
// spins that stand included.
TEST(NeverSaving, ASessionThatKeepsTheRecentLogPlaysAsOneThatKeepsItWhole) {
  // The log drops its oldest lines when it reaches 48: an undo comes right
  // after that, and then a random mix of every kind of event.
  std::string script;
  for (int i = 0; i < 48; ++i) script += std::to_string(i % 37) + "\n";
  script += "undo\nundo\n5\n";
  const char* const others[] = {"undo",
                                "reset",
                                "wait 300",
                                "wait 2000",
                                "set Game_Mode 0",
                                "set Game_Mode 1",
                                "set Game_Mode 2",
                                "set Game_Mode 3",
                                "set Fixed_Matrix 1",
                                "set Fixed_Matrix 0",
                                "set SafeLevel 2",
                                "set SafeLevel 0",
                                "set Betting_System Donald"};
  uint64_t state = 12345;
  auto next = [&state](uint64_t n) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % n;
  };
  for (int i = 0; i < 3000; ++i) {
    if (next(100) < 80)
      script += std::to_string(next(100) < 40 ? next(6) : next(37)) + "\n";
    else
      script += std::string(others[next(std::size(others))]) + "\n";
  }
  Session whole(kStartMs, 1000, std::make_unique<StandardFileSystem>());
  Session recent(kStartMs, 1000);
  const Script events = parseScript(script, whole.engine());
  for (const Event& event : events) {
    std::string wholeRecord, recentRecord;
    appendRecord(wholeRecord, event, whole.run(event), whole.engine());
    appendRecord(recentRecord, event, recent.run(event), recent.engine());
    ASSERT_EQ(recentRecord, wholeRecord) << "line " << event.line;
    const NumberList& kept = recent.engine().NumbersList;
    const NumberList& all = whole.engine().NumbersList;
    ASSERT_EQ(recent.engine().loggedSpins(), all.count()) << "line " << event.line;
    ASSERT_LE(kept.count(), 48) << "line " << event.line;
    ASSERT_GE(kept.count(), std::min(all.count(), 1)) << "line " << event.line;
    for (int i = 1; i <= kept.count(); ++i)
      ASSERT_EQ(kept.line(kept.count() - i), all.line(all.count() - i)) << "line " << event.line;
  }
  EXPECT_GT(whole.engine().NumbersList.count(), 1000);
}

class Saving : public ScratchDir {};

TEST_F(Saving, AFailedSaveIsRecordedTheNextEventsRunAndTheExitStatusIs1) {
  const std::string missing = "no/such/folder/log.txt";
  const RunResult r =
      runReplay({"--jsonl", "--start-time", "1700000000", "--save-dir", dir_.string(), "-"},
                "7\nsave " + missing + "\n8\nsave log.txt\nsave " + missing + "\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelvora-replay: 2 saves failed, the first at line 2: Cannot create file " +
                       missing + "\n");
  const auto recs = records(r.out);
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(recs[1].text("Error"), "Cannot create file " + missing);
  EXPECT_EQ(recs[2].raw("Error"), "null");
  EXPECT_EQ(recs[2].number("Spin_Count"), 2);
  std::ifstream log(path("log.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "7\r\n8\r\n");
}

TEST_F(Saving, AHugePathIsQuotedShortInTheRecordsAndTheSummary) {
  const std::string chosen = "missing/" + std::string(100'000, 'p') + ".txt";
  const std::string script = "7\nsave " + chosen + "\n8\n";
  const std::vector<std::string> saveDir = {"--save-dir", dir_.string()};
  const RunResult records =
      runReplay({"--jsonl", "--start-time", "1700000000", saveDir[0], saveDir[1], "-"}, script);
  EXPECT_EQ(records.status, 1);
  const std::vector<std::string> lines = splitLines(records.out);
  ASSERT_EQ(lines.size(), 3u);
  const Record save(lines[1]);
  const std::string start = "save missing/pp";
  EXPECT_EQ(save.text("input").substr(0, start.size()), start);
  EXPECT_EQ(save.text("Error").rfind("Cannot create file missing/pp", 0), 0u)
      << save.text("Error").substr(0, 200);
  EXPECT_LT(lines[1].size(), 1000u);
  const RunResult summary =
      runReplay({"--start-time", "1700000000", saveDir[0], saveDir[1], "-"}, script);
  EXPECT_LT(summary.out.size() + summary.err.size(), 3000u);
  EXPECT_EQ(summary.err.rfind("kelvora-replay: the save at line 2 failed: Cannot create file ", 0),
            0u);
  EXPECT_NE(summary.out.find("1 x Cannot create file missing/pp"), std::string::npos);
}

// A script's `save` lines write only below the folder of --save-dir: paths
// that climb out are refused before anything runs, and a symbolic link that
// leads out is not followed out when the save comes.
TEST_F(Saving, AScriptSavesOnlyBelowTheFolderOfSaves) {
  const kelvora::testing::ScratchDir outside("kelvora-outside");
  const std::filesystem::path saves = dir_ / "saves";
  std::filesystem::create_directories(saves / "inner");
  std::filesystem::create_directory_symlink(outside.path(), saves / "out");
  std::filesystem::create_directory_symlink("inner", saves / "in");
  std::filesystem::create_symlink(outside.file("log.txt"), saves / "dangling.txt");
  std::filesystem::create_symlink("../../x.txt", saves / "inner" / "up.txt");
  const std::string refusedAbsolute =
      "\"save\" takes a path below the folder saves go to, not an absolute path";
  const std::string refusedUp =
      "\"save\" takes a path below the folder saves go to, without \"..\"";
  const std::string leadsOut = ": a symbolic link on the way leads out of the folder saves go to";
  struct Case {
    std::string path;
    int status;
    std::string says;     // the refusal, or the save's error in its record
    std::string written;  // the file the save wrote, below the folder of saves
  } cases[] = {
      {"log.txt", 0, "", "log.txt"},
      {"inner/log.txt", 0, "", "inner/log.txt"},
      {"in/via-link.txt", 0, "", "inner/via-link.txt"},
      {"./inner/../log2.txt", 2, "line 2: " + refusedUp, ""},
      {"..", 2, "line 2: " + refusedUp, ""},
      {"../x.txt", 2, "line 2: " + refusedUp, ""},
      {outside.file("log.txt"), 2, "line 2: " + refusedAbsolute, ""},
      {"out/log.txt", 1, "Cannot create file out/log.txt" + leadsOut, ""},
      {"dangling.txt", 1, "Cannot create file dangling.txt" + leadsOut, ""},
      {"inner/up.txt", 1, "Cannot create file inner/up.txt" + leadsOut, ""},
  };
  for (const Case& c : cases) {
    const RunResult r =
        runReplay({"--jsonl", "--save-dir", saves.string(), "--start-time", "1700000000", "-"},
                  "7\nsave " + c.path + "\n");
    EXPECT_EQ(r.status, c.status) << c.path << ": " << r.err;
    if (c.status == 2) {
      EXPECT_EQ(r.err, "kelvora-replay: " + c.says + "\n") << c.path;
      EXPECT_EQ(r.out, "") << c.path;
    } else if (c.status == 1) {
      const auto recs = records(r.out);
      ASSERT_EQ(recs.size(), 2u) << c.path;
      EXPECT_EQ(recs[1].text("Error"), c.says) << c.path;
    } else {
      std::ifstream log(saves / c.written, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "7\r\n") << c.path;
    }
  }
  EXPECT_TRUE(outside.empty()) << "a save reached past the folder of saves";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(saves / "dangling.txt"));

  for (const std::string& folder : {path("missing"), path("saves/log.txt")}) {
    const RunResult r = runReplay({"--save-dir", folder, "-"}, "7\n");
    EXPECT_EQ(r.status, 2) << folder;
    EXPECT_EQ(r.err.rfind("kelvora-replay: --save-dir: cannot use " + folder + ": ", 0), 0u)
        << r.err;
  }
}

// Two runs of the suite at once run the same test side by side: neither may
// touch the other's files.
TEST_F(Saving, TwoRunsOfOneTestKeepTheirOwnFolders) {
  std::ofstream(path("log.txt")) << "7\r\n";
  // A second object of the same fixture stands in for the other run. TestBody has to be overridden
  // before it can be built, and folder() opens the protected dir_ to the test.
  struct SecondRun : ScratchDir {
    void TestBody() override {}
    const std::filesystem::path& folder() const { return dir_; }
  };
  {
    // The inner block ends this object's life, and with it its folder, before log.txt is looked
    // for.
    const SecondRun other;
    EXPECT_NE(other.folder(), dir_);
  }
  EXPECT_TRUE(exists("log.txt")) << "the other run removed this run's files";
}

TEST(StartOptions, AreChangesMadeBeforeTheFirstLine) {
  const std::string fiveSpins = "1\n2\n3\n4\n5\n";
  {
    const auto recs = play({"--start-time", "1700000000", "--initial-bet", "5"}, "9\n");
    EXPECT_EQ(recs[0].text("Bet"), "5");
    EXPECT_EQ(recs[0].number("Balance_Amount"), 500000);
    EXPECT_EQ(recs[0].number("time"), kStartMs) << "the options took time";
  }
  {
    const auto recs = play({"--start-time", "1700000000", "--safe-level", "2"}, fiveSpins);
    // The first proposal comes with the fifth spin, at index 4.
    EXPECT_EQ(recs[4].list("Prediction_List").size(), 18u);
    EXPECT_EQ(recs[4].raw("Lit"), "[]") << "Safe Level 2 lit the first proposal";
  }
  {
    // Every game mode scores the fifth spin and proposes its numbers.
    for (const char* mode : {"0", "1", "2", "3"}) {
      const auto recs = play({"--start-time", "1700000000", "--mode", mode}, fiveSpins);
      EXPECT_EQ(recs[4].number("Loss_Streak"), 0) << "mode " << mode;
      EXPECT_FALSE(recs[4].list("Prediction_List").empty()) << "mode " << mode;
    }
  }
  {
    // Blind moves one row per live bet, hit or miss.
    const auto recs = play({"--start-time", "1700000000", "--system", "Blind"}, fiveSpins + "6\n");
    EXPECT_EQ(recs[5].number("Progression_Step"), 1);
    EXPECT_EQ(recs[5].text("Bet"), "2");
  }
  {
    // A mode that leaves a setting off takes it all the same: the mode comes
    // last. Two live misses show Blind's 3 where Martingale would show 4.
    const std::vector<std::string> options = {"--start-time", "1700000000", "--mode", "2",
                                              "--system",     "Blind"};
    std::string script = "set Game_Mode 0\n" + fiveSpins;
    for (int miss = 0; miss < 2; ++miss) {
      // Playing the whole script again gives the proposal the next spin will meet, as the start
      // time is fixed. The smallest number not in it is a sure miss: with 0, 1 and 3 proposed, n
      // stops at 2.
      const std::vector<int> proposal = play(options, script).back().list("Prediction_List");
      int n = 0;
      while (std::find(proposal.begin(), proposal.end(), n) != proposal.end()) ++n;
      script += std::to_string(n) + "\n";
    }
    EXPECT_EQ(play(options, script).back().text("Bet"), "3") << "Blind was refused in mode 2";
  }
}

TEST(StartOptions, FixedMatrixReplaysTheProposalAfterAHit) {
  for (const bool fixed : {false, true}) {
    std::vector<std::string> options = {"--start-time", "1700000000", "--random", "200"};
    if (fixed) options.insert(options.end(), {"--fixed-matrix", "1"});
    options.push_back("--jsonl");
    const RunResult r = runReplay(options);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto recs = records(r.out);
    int hits = 0;
    // The sixth spin, index 5, is the first with a proposal before it to win against.
    for (size_t i = 5; i < recs.size(); ++i) {
      if (recs[i].number("Last_Spin_Won") != 1) continue;
      ++hits;
      const bool same = recs[i].raw("Prediction_List") == recs[i - 1].raw("Prediction_List");
      EXPECT_EQ(same, fixed) << "spin " << i + 1 << (fixed ? " with" : " without")
                             << " Fixed Matrix";
    }
    // Keeps the loop from passing because it found hardly any hits to compare.
    EXPECT_GT(hits, 50);
  }
}

}  // namespace
}  // namespace kelvora::replay::testing
