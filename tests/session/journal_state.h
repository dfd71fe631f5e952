// The state an engine reaches from a journal, played as kelvora-replay and
// the window's resume play it: every line on virtual time, the saves
// answered from the journal, and what was under way where a journal that
// was not ended stops run to its end.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "session/journal.h"
#include "session/journal_player.h"
#include "tests/session/engine_state.h"

namespace kelvora::testing {

// The state after the whole lines of `journal`; `played` (if given) is how
// many of them played before one did not fit, which the test is told of.
inline std::string replayedState(const session::Journal& journal, size_t* played = nullptr) {
  VirtualScheduler clock;
  struct Answers : EngineHost {
    session::JournalPlayer* player = nullptr;
    std::optional<std::string> chooseSaveFile(SaveDialog&) override {
      return player->answerSaveDialog();
    }
  } host;
  Engine engine(clock, host);
  engine.setStatusRefresh(StatusRefresh::AfterEachEvent);
  session::JournalPlayer player(engine, clock, journal.lines);
  host.player = &player;
  while (!player.atEnd()) {
    if (!player.playNext()) {
      ADD_FAILURE() << player.problem();
      break;
    }
  }
  if (played) *played = player.next();
  if (!journal.ended()) session::runToRest(clock);
  return engineState(engine);
}

inline std::string replayedState(const std::string& text) {
  const session::Journal journal = session::readJournal(text);
  EXPECT_EQ(journal.problem, "");
  return replayedState(journal);
}

}  // namespace kelvora::testing
