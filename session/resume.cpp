// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/resume.h"

#include <algorithm>

#include "engine/engine.h"
#include "session/handover_scheduler.h"
#include "session/journal_file.h"
#include "session/journal_player.h"

namespace kelvora::session {

// Finds the session to offer, rebuilds it by playback and hands it over to live time. find() walks
// the journals from the newest back; play() must come before goOn(), because it makes the engine
// on virtual time and leaves in reopenError_ what goOn() tells the player.
std::optional<Resume> Resume::find(const std::vector<std::string>& journals,
                                   const Recorder::Notice& notice, FileSystem& fs) {
  for (auto it = journals.rbegin(); it != journals.rend(); ++it) {
    const std::string& path = *it;
    // Only a regular file can be a journal: anything else named like one is
    // passed over without being opened.
    if (const std::optional<std::string> why = notAJournalFile(path, fs)) {
      notice("Kelvora passed over " + path + " in the journal folder: " + *why +
             ". It is left as it is.");
      continue;
    }
    // Another window's session under way is its own.
    if (journalInUse(path, fs)) continue;
    std::string why;
    const std::optional<std::string> text = readWholeFile(path, why, fs);
    if (!text) {
      notice("The last session cannot be resumed: its journal " + path + " cannot be read (" + why +
             "). It is left as it is.");
      return std::nullopt;
    }
    Journal journal = readJournal(*text);
    if (!journal.problem.empty()) {
      notice("The last session cannot be resumed: its journal " + path + " does not read (" +
             journal.problem + "). It is left as it is.");
      return std::nullopt;
    }
    // An ended session stops the search, so an older unfinished one behind it is not offered; an
    // unfinished one without a spin lets the loop go on to the next older.
    if (journal.ended()) return std::nullopt;
    const bool spun = std::any_of(journal.lines.begin(), journal.lines.end(),
                                  [](const JournalLine& line) { return line.spunNumber() >= 0; });
    if (spun) return Resume(path, std::move(journal));
  }
  return std::nullopt;
}

void Resume::play(HandoverScheduler& clock, Recorder& recorder,
                  const std::function<Engine&()>& makeEngine) {
  // The engine's calendar clock is the journal's from the start.
  clock.useVirtual(journal_.startMs);
  Engine& engine = makeEngine();
  {
    // The inner block ends the player before the recorder's file system is installed: its
    // destructor sets the engine's file system to null and would otherwise take the new one away.
    JournalPlayer player(engine, clock.virtualClock(), journal_.lines);
    recorder.answerSavesFrom(&player);
    player.playAll();
    problem_ = player.problem();
    recorder.answerSavesFrom(nullptr);
  }
  engine.setFileSystem(recorder.fileSystem());
  // Reopened only after playback, so that the inputs just replayed through the recorder are not
  // appended to this journal a second time.
  if (problem_.empty()) reopenError_ = recorder.reopen(path_, journal_.wholeBytes);
}

void Resume::goOn(HandoverScheduler& clock, Recorder& recorder) {
  recorder.tellGoingOn(reopenError_);
  // Must run before useLive(): the unfinished timers run out on the virtual clock, and their ticks
  // reach the journal reopened by play().
  runToRest(clock.virtualClock());
  clock.useLive();
}

}  // namespace kelvora::session
