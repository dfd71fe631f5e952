// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session.h"

#include "session/excerpt.h"
#include "session/time_limits.h"

namespace kelvora::session {

// Plays events one at a time on an engine whose time is a virtual clock. run moves the clock on by
// the pause, act makes the matching click, and finishRun lets the engine's timed work go on until
// input is free again. Errors, scored spins and the save path pass through the callbacks, which
// share outcome_, savePath_ and line_ with run.
Session::Session(int64_t startMs, int64_t pauseMs, std::unique_ptr<FileSystem> saves)
    : clock_(startMs), pauseMs_(pauseMs), saves_(saves != nullptr) {
  // Nothing reads the labels while an event runs: they are brought up to
  // date once it is done. Nobody sees the bet's frame blink.
  engine_.setStatusRefresh(StatusRefresh::WhenAsked);
  engine_.setBetBlink(false);
  if (saves_)
    engine_.setFileSystem(std::move(saves));
  else
    engine_.keepNumbersLog(NumbersLogKept::Recent);
}

void Session::restart(int64_t startMs, int64_t pauseMs) {
  clock_.jumpTo(startMs);
  engine_.restart();
  pauseMs_ = pauseMs;
  // Resets everything held in the SessionPlay base in one assignment, leaving clock, engine and
  // pause to the lines above.
  static_cast<SessionPlay&>(*this) = SessionPlay{};
}

// The next call on the same thread restarts the very session returned here, so its results must be
// taken before then.
Session& threadSession(int64_t startMs, int64_t pauseMs) {
  thread_local std::optional<Session> session;
  if (session)
    session->restart(startMs, pauseMs);
  else
    session.emplace(startMs, pauseMs);
  return *session;
}

void Session::errorReported(const std::string& message, ErrorKind kind) {
  // A message that quotes the file chosen to save quotes only the start of a long path.
  std::string shown = message;
  const std::string& path = engine_.SaveDialog1.fileName;
  if (path.size() > kExcerptLength) {
    const std::string cut = shortened(path);
    for (size_t at = shown.find(path); at != std::string::npos;
         at = shown.find(path, at + cut.size()))
      shown.replace(at, path.size(), cut);
  }
  if (kind == ErrorKind::TableEnd) outcome_.tableEnd = true;
  // Only the first error of an event is kept, while the listener hears of each one.
  if (!outcome_.failed) {
    outcome_.failed = true;
    outcome_.error = shown;
  }
  if (listener_) listener_(shown, kind, line_);
}

std::optional<std::string> Session::chooseSaveFile(SaveDialog&) {
  if (!saves_) return std::nullopt;
  return savePath_;
}

void Session::spinScored(const ScoredSpin& spin) {
  outcome_.scored = spin;
}

void Session::applyAtStart(const SettingValues& values) {
  // Script lines count from 1, so 0 marks errors raised while the starting values are entered.
  line_ = 0;
  enterSettings(hand_, engine_, values);
  engine_.refreshStatus();
}

const Outcome& Session::run(const Event& event) {
  // The pause counts from the end of the previous event; the first event runs at the start time
  // itself.
  if (started_) clock_.advanceTo(doneMs_ + pauseMs_);
  started_ = true;
  line_ = event.line;
  outcome_.failed = false;
  outcome_.error.clear();
  outcome_.tableEnd = false;
  outcome_.scored.reset();

  const int64_t startMs = clock_.nowMs();
  outcome_.acted = act(event);
  if (event.kind == EventKind::Wait)
    clock_.advanceTo(startMs + event.ms);
  else
    finishRun();
  engine_.refreshStatus();
  doneMs_ = outcome_.doneMs = clock_.nowMs();
  return outcome_;
}

bool Session::act(const Event& event) {
  const Engine& e = engine();
  switch (event.kind) {
    case EventKind::Spin:
      return hand_.userClickNumber(event.value);
    case EventKind::Undo:
      return hand_.userClick(e.Undo);
    case EventKind::Redo:
      return hand_.userClick(e.Redo);
    case EventKind::Reset:
      return hand_.userClick(e.Reset_Bets);
    case EventKind::Save:
      // Must be set before the click, since chooseSaveFile answers with it.
      savePath_.assign(event.path);
      return hand_.userClick(e.SpeedButton2);
    case EventKind::Wait:
      return true;
    case EventKind::Set:
      break;
  }
  return event.setting->userSet(hand_, e, event.value);
}

void Session::finishRun() {
  const int64_t limit = clock_.nowMs() + kLongestRunMs;
  // Ends when input is unlocked or the clock has nothing more to run within the limit.
  while (engine_.inputLocked() && clock_.runNext(limit)) {
  }
}

}  // namespace kelvora::session
