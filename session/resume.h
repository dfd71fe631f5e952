// SPDX-License-Identifier: GPL-3.0-or-later
// Resuming the last session: the journal offered, played back into a fresh
// engine on virtual time (the handover scheduler), then gone on with. What
// the window asks the player in between (resume it, or end it with "New
// session") is the window's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "session/journal.h"
#include "session/recorder.h"

namespace kelvora {
class Engine;
}

namespace kelvora::session {

class HandoverScheduler;

class Resume {
 public:
  // The session to offer, from the newest of `journals` (as journalsIn lists
  // them, oldest first): the first that was not ended and has a spin.
  // Passed over: a session with no spin (the window opened and closed),
  // another window's session under way, and, told to `notice` for what it
  // is, anything that is not a regular file. A journal that cannot be read
  // or does not read ends the search, told to `notice`, and is left as it is;
  // so does the newest session that was ended. Nothing when none is offered.
  static std::optional<Resume> find(const std::vector<std::string>& journals,
                                    const Recorder::Notice& notice,
                                    FileSystem& fs = standardFileSystem());

  const std::string& path() const { return path_; }
  // When the session began, in ms since 1970.
  int64_t startMs() const { return journal_.startMs; }

  // Plays the session back: `clock` goes over to virtual time at the
  // session's start, `makeEngine` makes the engine on it (its host the
  // recorder), and every line is played into it as fast as the CPU allows,
  // the saves answered from the journal. Then, if every line played, the
  // recorder goes on with the journal, whether the session is resumed or
  // ended (a save of its numbers log before the end is kept in it).
  void play(HandoverScheduler& clock, Recorder& recorder,
            const std::function<Engine&()>& makeEngine);
  // Why a line did not fit the engine ("line K: ..."); empty when all played.
  const std::string& problem() const { return problem_; }

  // The session is resumed: the player is told what he must know of its
  // journal; what it had under way where its journal stops (a lighting run,
  // the numbers typed meanwhile with their runs) runs to its end as it
  // would have, its ticks kept in the journal; then its timers go on on the
  // live scheduler.
  void goOn(HandoverScheduler& clock, Recorder& recorder);

 private:
  Resume(std::string path, Journal journal)
      : path_(std::move(path)), journal_(std::move(journal)) {}

  std::string path_;
  Journal journal_;
  std::string problem_;
  std::string reopenError_;
};

}  // namespace kelvora::session
