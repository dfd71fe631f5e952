// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the session under way in its journal. The recorder is the engine's
// host: it keeps each line before the event it records takes effect (a
// user's input, a number typed to wait, a timer's tick, the save dialog's
// answer, a save that failed) and passes every call on to the host that
// shows the session (the window's form), which hears it once it is kept.
// Where the journal cannot be made or written, it tells the player once and
// play goes on unkept.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/file_system.h"
#include "engine/host.h"

namespace kelvora {
class Scheduler;
}

namespace kelvora::session {

class JournalPlayer;
class JournalWriter;
struct JournalLine;

class Recorder final : public EngineHost {
 public:
  // What the player must know about the journal, in words: it cannot be
  // kept, it is no longer kept, its folder is open to other users.
  using Notice = std::function<void(const std::string& text)>;

  // `shown` hears everything the engine tells, after the recorder has kept
  // it; `clock` is the engine's time; `fs` the journal's file system. All
  // must outlive the recorder.
  Recorder(EngineHost& shown, const Scheduler& clock, Notice notice,
           FileSystem& fs = standardFileSystem());
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The engine's file system: the numbers log saved as ever, a failure kept
  // in the journal before the error's effect runs (it stops a lighting run),
  // so that playing the journal again fails the save at the same moment
  // without writing anything.
  std::unique_ptr<FileSystem> fileSystem();

  // From now on each session is kept in a journal in `folder` (see
  // sessionsFolder()).
  void keepSessionsIn(std::string folder);
  // A new journal for the session begun now, when sessions are kept; the
  // oldest beyond kJournalsKept are removed.
  void startJournal();
  // Goes on with the journal at `path` after its first `wholeBytes` bytes
  // (a resumed session's). The reason when it cannot; empty when it goes on.
  std::string reopen(const std::string& path, size_t wholeBytes);
  // Tells what the player must know of the journal a resumed session goes
  // on with: that it is not kept, for `reopenError`, or that its folder is
  // open to other users.
  void tellGoingOn(const std::string& reopenError);
  // The `end` line ("New session"), flushed at once so that the session
  // ended is not offered again; nothing more is kept in that journal.
  void endJournal();
  // The journal being written, or empty when the session is not kept.
  std::string path() const;

  // While a Hold lives (the window's start: the session begun, the
  // remembered settings entered), lines are written at once but flushed to
  // the disk only by flush() or with the first line kept after it. None of
  // them is an input of the user's, who can enter nothing before the window
  // shows; a program killed meanwhile loses none of them.
  class Hold {
   public:
    explicit Hold(Recorder& recorder) : recorder_(recorder), was_(recorder.held_) {
      recorder_.held_ = true;
    }
    ~Hold() { recorder_.held_ = was_; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    Recorder& recorder_;
    bool was_;
  };
  // Flushes the lines that wait; says so if the journal failed.
  void flush();

  // While `player` plays a journal into the engine (a resume), the save
  // dialog is answered from that journal; null ends it.
  void answerSavesFrom(JournalPlayer* player) { player_ = player; }

  // EngineHost: each passed on to the shown host, after what is kept.
  void controlChanged(const Control& control, Property property) override;
  void errorReported(const std::string& message, ErrorKind kind) override;
  std::optional<std::string> chooseSaveFile(SaveDialog& dialog) override;
  void spinScored(const ScoredSpin& spin) override;
  void eventDone() override;
  void inputTaken(const UserInput& input, int64_t nowMs) override;
  void tickTaken(const Timer& timer, int64_t nowMs) override;

 private:
  class KeptSave;
  void keep(const JournalLine& line);
  void lost();

  EngineHost& shown_;
  const Scheduler& clock_;
  Notice notice_;
  FileSystem& fs_;
  std::optional<std::string> folder_;
  std::unique_ptr<JournalWriter> journal_;
  JournalPlayer* player_ = nullptr;
  bool held_ = false;
};

}  // namespace kelvora::session
