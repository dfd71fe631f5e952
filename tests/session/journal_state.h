// SPDX-License-Identifier: GPL-3.0-or-later
// The state an engine reaches from a journal, played as kelvora-replay and
// the window's resume play it: every line on virtual time, the saves
// answered from the journal, and what was under way where a journal that
// was not ended stops run to its end.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "session/journal.h"
#include "session/journal_player.h"
#include "tests/support/engine_state.h"

namespace kelvora::testing {

// The state after the whole lines of `journal`; `played` (if given) is how
// many of them played before one did not fit, which the test is told of.
inline std::string replayedState(const session::Journal& journal, size_t* played = nullptr) {
  session::PlayedJournal session(journal);
  if (!session.playAll()) ADD_FAILURE() << session.player().problem();
  if (played) *played = session.player().next();
  session.rest();
  return engineState(session.engine());
}

inline std::string replayedState(const std::string& text) {
  const session::Journal journal = session::readJournal(text);
  EXPECT_EQ(journal.problem, "");
  return replayedState(journal);
}

}  // namespace kelvora::testing
