// SPDX-License-Identifier: GPL-3.0-or-later
// An engine and a session started over play the next session exactly as new
// ones would: a session A played first leaves nothing behind, whatever it
// went through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/player_settings.h"
#include "session/fair_wheel.h"
#include "session/script.h"
#include "session/session.h"
#include "tests/support/engine_state.h"
#include "tests/support/scratch_dir.h"

namespace kelvora::session {
namespace {

using kelvora::testing::engineState;

constexpr int64_t kStartMs = 1'700'000'000'000;

// Spins of a fair wheel, one a line.
std::string wheelSpins(uint64_t seed, int count) {
  FairWheel wheel(seed);
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(wheel.spin()) + '\n';
  return text;
}

// The start values with the settings named changed, as a sweep's grid gives them.
SettingValues startWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  const Engine& start = engineAtStart();
  SettingValues values = settingValues(start);
  for (const auto& [name, value] : changes) {
    const PlayerSetting* setting = findSetting(name);
    if (!setting) throw std::runtime_error("no setting " + name);
    values[indexOf(*setting)] = parseStartValue(*setting, value, start);
  }
  return values;
}

// Everything a session shows after an event: the engine's whole state, the
// event's outcome, the errors told, and the file its saves wrote.
std::string shown(const Session& session, const Outcome& o, const std::string& errors,
                  const std::filesystem::path& saved) {
  std::ostringstream out;
  out << engineState(session.engine()) << "acted=" << o.acted << " done=" << o.doneMs
      << " failed=" << o.failed << " error=" << o.error << " tableEnd=" << o.tableEnd;
  if (o.scored)
    out << " scored=" << o.scored->number << ',' << o.scored->live << ',' << o.scored->hit << ','
        << o.scored->litCount << ',' << o.scored->bet << ',' << o.scored->cost << ','
        << o.scored->paid;
  out << " told=" << errors;
  if (!saved.empty() && std::filesystem::exists(saved)) {
    std::ifstream in(saved, std::ios::binary);
    out << " saved=" << in.rdbuf();
  }
  return out.str();
}

struct Played {
  std::vector<std::string> steps;  // what the session shows after each event
  bool tableEnd = false;
};

// Plays `script` on `session` from `start`, keeping what it shows after each event.
Played play(Session& session, const SettingValues& start, const std::string& script,
            const std::filesystem::path& saved = {}) {
  Played played;
  std::string errors;
  session.setErrorListener([&](const std::string& message, ErrorKind kind, int64_t line) {
    errors += std::to_string(line) + ':' + message + ';';
    if (kind == ErrorKind::TableEnd) played.tableEnd = true;
  });
  session.applyAtStart(start);
  played.steps.push_back(engineState(session.engine()) + " told=" + errors);
  const Script events = parseScript(script, session.engine());
  for (const Event& event : events) {
    const Outcome& o = session.run(event);
    played.steps.push_back(shown(session, o, errors, saved));
  }
  return played;
}

struct Case {
  const char* what;
  SettingValues startA;
  std::string scriptA;
  SettingValues startB;
  std::string scriptB;
  int64_t startMsB = kStartMs;
  int64_t pauseMsB = 1000;
  bool saves = false;
  bool tableEndInA = false;  // A must run a table out, for the case to show what it is for
};

std::vector<Case> cases() {
  const std::string undoRedo = "undo\nredo\nundo\n";
  return {
      {"Smart 2021 with Donald and a safe level, undone then brought back",
       startWith({{"Betting_System", "Donald"}, {"SafeLevel", "1"}, {"Initial_Bet", "5"}}),
       wheelSpins(1, 40) + undoRedo + "reset\n" + wheelSpins(2, 10) + undoRedo, startWith({}),
       wheelSpins(3, 30) + "undo\n" + wheelSpins(4, 10) + "redo\n"},
      {"Equal field with a fixed matrix, then without",
       startWith({{"Game_Mode", "1"}, {"Fixed_Matrix", "1"}, {"Betting_System", "Blind"}}),
       wheelSpins(5, 50) + undoRedo + "set Fixed_Matrix 0\n" + wheelSpins(6, 10),
       startWith({{"Game_Mode", "1"}}), wheelSpins(7, 40) + undoRedo + wheelSpins(8, 5), kStartMs,
       400},
      {"Sequential with its own panel, then Sequential as it starts",
       startWith({{"Game_Mode", "2"},
                  {"Progression", "+ Init. Bet"},
                  {"Increase_Till", "35"},
                  {"Sequential_Losses", "9"},
                  {"Sequential_Wins", "3"}}),
       wheelSpins(9, 60) + undoRedo + "reset\n" + wheelSpins(10, 20),
       startWith({{"Game_Mode", "2"}}), wheelSpins(11, 50) + undoRedo + wheelSpins(12, 10),
       kStartMs + 86'400'000, 1000},
      {"TESSARIN-3 after a session that changed mode twice", startWith({{"Game_Mode", "3"}}),
       wheelSpins(13, 30) + "set Game_Mode 0\n" + wheelSpins(14, 20) + "set Game_Mode 3\n" +
           wheelSpins(15, 20) + undoRedo,
       startWith({{"Game_Mode", "3"}}), wheelSpins(16, 40) + undoRedo + wheelSpins(17, 10),
       kStartMs, 2500},
      {"the money set in A, its stops and its table maximum, none in B",
       startWith({{"Bankroll", "200"},
                  {"Stop_Loss", "60"},
                  {"Take_Profit", "80"},
                  {"Table_Max", "8"},
                  {"At_Max", "stay"}}),
       wheelSpins(18, 80) + undoRedo + "set Table_Max 3\n" + wheelSpins(19, 20), startWith({}),
       wheelSpins(20, 40) + undoRedo},
      {"B with money of its own after A without", startWith({{"Betting_System", "Donald"}}),
       wheelSpins(21, 40) + undoRedo,
       startWith({{"Bankroll", "50"}, {"Take_Profit", "10"}, {"Table_Max", "4"}}),
       wheelSpins(22, 60) + undoRedo + "wait 5000\n" + wheelSpins(23, 10)},
      {"the Blind table run out in A",
       startWith({{"Betting_System", "Blind"}, {"Initial_Bet", "3"}}),
       wheelSpins(24, 3000) + "undo\n", startWith({{"Initial_Bet", "3"}}),
       wheelSpins(25, 60) + undoRedo, kStartMs, 1000, false, true},
      {"saves in both sessions", startWith({}), wheelSpins(26, 30) + "save A_PATH\n" + undoRedo,
       startWith({{"Game_Mode", "3"}}), wheelSpins(27, 30) + "save B_PATH\n" + wheelSpins(28, 5),
       kStartMs, 1000, true},
  };
}

std::string withPaths(std::string script, const std::filesystem::path& a,
                      const std::filesystem::path& b) {
  for (auto [name, path] :
       {std::pair{std::string("A_PATH"), a}, std::pair{std::string("B_PATH"), b}})
    if (const size_t at = script.find(name); at != std::string::npos)
      script.replace(at, name.size(), path.string());
  return script;
}

std::unique_ptr<FileSystem> savesIf(bool saves) {
  return saves ? std::make_unique<StandardFileSystem>() : nullptr;
}

TEST(Restart, ASessionStartedOverPlaysTheNextAsANewOneWould) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const kelvora::testing::ScratchDir dir("restart");
    const std::filesystem::path reusedB = dir.path() / "reused.txt";
    const std::filesystem::path freshB = dir.path() / "fresh.txt";
    const std::string scriptA = withPaths(c.scriptA, dir.path() / "a.txt", reusedB);

    Session reused(kStartMs, 1000, savesIf(c.saves));
    const Played a = play(reused, c.startA, scriptA, reusedB);
    EXPECT_EQ(a.tableEnd, c.tableEndInA);
    reused.restart(c.startMsB, c.pauseMsB);

    Session fresh(c.startMsB, c.pauseMsB, savesIf(c.saves));
    ASSERT_EQ(engineState(reused.engine()), engineState(fresh.engine()))
        << "started over, before any setting";
    const Played b = play(reused, c.startB, withPaths(c.scriptB, {}, reusedB), reusedB);
    const Played want = play(fresh, c.startB, withPaths(c.scriptB, {}, freshB), freshB);
    ASSERT_EQ(b.steps.size(), want.steps.size());
    for (size_t i = 0; i < want.steps.size(); ++i) {
      std::string step = b.steps[i];
      // The two sessions save to files of their own; what the files hold is compared.
      for (size_t at = step.find(reusedB.string()); at != std::string::npos;
           at = step.find(reusedB.string()))
        step.replace(at, reusedB.string().size(), freshB.string());
      ASSERT_EQ(step, want.steps[i]) << "after event " << i << " of B";
    }
  }
}

// A session that stopped in the middle of a run, numbers typed while the
// table was held: the engine is started over with its lock, its typed
// numbers and its timers under way.
class EngineRestart : public ::testing::Test {
 protected:
  // Lets the ticks fall due until the run under way ends.
  static void finishRun(Engine& e, VirtualScheduler& clock) {
    const int64_t limit = clock.nowMs() + 3'600'000;
    while (e.inputLocked() && clock.runNext(limit)) {
    }
  }
  // The schedule of every timer: armed or not, and when the next tick is due.
  static std::string schedule(const Engine& e, const VirtualScheduler& clock) {
    std::string out =
        "now=" + std::to_string(clock.nowMs()) + " next=" + std::to_string(clock.nextDue());
    for (const Control* c : e.controls())
      if (c->kind() == ControlKind::Timer)
        out += ' ' + c->name() + '=' + std::to_string(clock.isArmed(static_cast<const Timer&>(*c)));
    return out;
  }
};

TEST_F(EngineRestart, MidRunWithNumbersTypedTheEngineStartsAsANewOne) {
  for (const StatusRefresh refresh : {StatusRefresh::Timer, StatusRefresh::WhenAsked}) {
    SCOPED_TRACE(static_cast<int>(refresh));
    VirtualScheduler clock(kStartMs);
    Engine reused(clock);
    reused.setStatusRefresh(refresh);
    FairWheel wheel(31);
    for (int i = 0; i < 12; ++i) {
      clock.advanceBy(700);
      reused.userClickNumber(wheel.spin());
      finishRun(reused, clock);
    }
    clock.advanceBy(700);
    ASSERT_TRUE(reused.userClickNumber(wheel.spin()));
    clock.advanceBy(150);
    ASSERT_TRUE(reused.inputLocked()) << "the test wants a run under way";
    ASSERT_EQ(reused.userTypeNumber(7), TypedEntry::Waits);
    ASSERT_EQ(reused.userTypeNumber(30), TypedEntry::Waits);

    const int64_t startB = kStartMs + 5000;
    clock.jumpTo(startB);
    reused.restart();
    VirtualScheduler freshClock(startB);
    Engine fresh(freshClock);
    fresh.setStatusRefresh(refresh);
    ASSERT_EQ(engineState(reused), engineState(fresh));
    ASSERT_EQ(schedule(reused, clock), schedule(fresh, freshClock));

    // Session B, on both: spins, a run, an undo and a redo.
    FairWheel b(32);
    for (int i = 0; i < 14; ++i) {
      const int n = b.spin();
      for (auto [e, c] : {std::pair{&reused, &clock}, std::pair{&fresh, &freshClock}}) {
        c->advanceBy(900);
        e->userClickNumber(n);
        finishRun(*e, *c);
        if (i == 9) e->userClick(e->Undo);
        if (i == 10) e->userClick(e->Redo);
      }
      ASSERT_EQ(engineState(reused), engineState(fresh)) << "after spin " << i;
      ASSERT_EQ(schedule(reused, clock), schedule(fresh, freshClock)) << "after spin " << i;
    }
  }
}

}  // namespace
}  // namespace kelvora::session
