// A session played again from its journal, as kelvora-replay and the
// window's resume play one: a fresh engine on virtual time, its saves
// answered from the journal. The standard library and the session library
// only, so that the fuzzers use it too.
#pragma once

#include <optional>
#include <string>

#include "engine/engine.h"
#include "session/journal.h"
#include "session/journal_player.h"

namespace kelvora::testing {

class PlayedJournal {
 public:
  // The journal must outlive this.
  explicit PlayedJournal(const session::Journal& journal)
      : journal_(journal), player_(engine_, clock_, journal.lines) {
    host_.player = &player_;
    engine_.setStatusRefresh(StatusRefresh::AfterEachEvent);
  }

  // Plays the lines to the end, or up to one that does not fit (false; see
  // player().problem()).
  bool playAll() {
    while (!player_.atEnd())
      if (!player_.playNext()) return false;
    return true;
  }
  // Runs what was under way where a journal that was not ended stops, as
  // the resume runs it.
  void rest() {
    if (!journal_.ended()) session::runToRest(clock_);
  }

  const Engine& engine() const { return engine_; }
  session::JournalPlayer& player() { return player_; }

 private:
  struct Answers : EngineHost {
    session::JournalPlayer* player = nullptr;
    std::optional<std::string> chooseSaveFile(SaveDialog&) override {
      return player->answerSaveDialog();
    }
  };

  const session::Journal& journal_;
  VirtualScheduler clock_;
  Answers host_;
  Engine engine_{clock_, host_};
  session::JournalPlayer player_;
};

}  // namespace kelvora::testing
