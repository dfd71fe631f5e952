// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a journal's lines on an engine and virtual time: each input as the
// user's hand gave it, each tick of the timer it names at the time it holds,
// a save answered from the journal, never by writing the user's file again;
// and a whole session played so on an engine of its own (PlayedJournal).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "session/journal.h"

namespace kelvora::session {

class JournalPlayer {
 public:
  // Installs on `engine` a file system that answers its saves from the
  // journal; the engine must run on `clock`. The lines must outlive the player.
  // The player stands in for the disk and the clock, so it holds the engine
  // whole; the inputs it plays go through the user's hand (EngineInput).
  JournalPlayer(Engine& engine, VirtualScheduler& clock, const std::vector<JournalLine>& lines);
  ~JournalPlayer();
  JournalPlayer(const JournalPlayer&) = delete;
  JournalPlayer& operator=(const JournalPlayer&) = delete;

  // Plays the next line (with the save's answers that follow its click). False,
  // with problem() saying "line K: …", when the line does not fit the engine
  // as it stands (a control that takes no input then, a timer not running):
  // nothing of it was played.
  bool playNext();
  // Plays the lines to the end, or up to one that does not fit (false).
  bool playAll();
  bool atEnd() const { return next_ >= lines_.size(); }
  // The line that playNext plays next.
  size_t next() const { return next_; }
  const std::string& problem() const { return problem_; }

  // The engine's host asks this for the save dialog's answer while a line
  // plays: the path the journal holds, or nothing (cancelled).
  std::optional<std::string> answerSaveDialog();

 private:
  class ReplayedSave;
  bool fail(const JournalLine& line, const std::string& why);
  // Throws the journal's failure of the save under way, if it holds one.
  void answerSave();

  Engine& engine_;
  VirtualScheduler& clock_;
  const std::vector<JournalLine>& lines_;
  size_t next_ = 0;
  std::string problem_;
};

// A session played again from its journal on an engine of its own, on
// virtual time: its saves answered from the journal, never written again.
// What kelvora-replay plays (and the tests and the fuzzer with it); the
// window's resume plays into the engine of its form instead.
class PlayedJournal : private EngineHost {
 public:
  // `host` hears what the engine tells it (the errors, the scored spins, the
  // end of each event); the journal answers the save dialog. The journal
  // and the host must outlive this.
  explicit PlayedJournal(const Journal& journal, EngineHost& host = EngineHost::none());

  const Engine& engine() const { return engine_; }
  VirtualScheduler& clock() { return clock_; }
  JournalPlayer& player() { return player_; }

  // Plays the lines to the end, or up to one that does not fit (false; see
  // player().problem()).
  bool playAll() { return player_.playAll(); }
  // Where a journal that was not ended stops, what was under way runs to its
  // end, as the window's resume runs it (runToRest).
  void rest();

 private:
  void errorReported(const std::string& message, ErrorKind kind) override;
  std::optional<std::string> chooseSaveFile(SaveDialog& dialog) override;
  void spinScored(const ScoredSpin& spin) override;
  void eventDone() override;

  const Journal& journal_;
  EngineHost& host_;
  VirtualScheduler clock_;
  Engine engine_{clock_, *this};
  JournalPlayer player_;
};

// Runs the timers of a session played from its journal until none is due:
// whatever the session had under way where its journal stops (a lighting
// run, then each number typed meanwhile with its own run, the bet's blink),
// as the window would have run it, on virtual time as fast as the CPU
// allows. The window's resume and kelvora-replay both end a journal so.
void runToRest(VirtualScheduler& clock);

}  // namespace kelvora::session
