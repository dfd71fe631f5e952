/*
 * Plays events one at a time against an engine on virtual time and reports what came of each. The
 * constructor hooks the engine's error sink, file chooser and scoring click so that they leave
 * their findings in members. run() clears the outcome, notes what is on show, performs the event
 * through act(), lets the clock run until input is unlocked, and joins its notes with what the
 * hooks recorded. applyAtStart() calls act() alone, without moving the clock or clearing the
 * outcome. The hooks capture this, so a Session must stay at its address.
 */
#include "session.h"

#include <bit>
#include <charconv>

namespace kelvora::replay {

namespace {

// A lighting run ends within seconds; a run that a timer without a tick
// would never end is given up after an hour of virtual time.
constexpr int64_t kLongestRunMs = 3'600'000;

// The caption counts only if it is a number to its last character: "12" gives 12, while "12 x" or
// an empty caption gives 0.
int64_t betShown(const Engine& engine) {
  const std::string& caption = engine.Bet.caption();
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(caption.data(), caption.data() + caption.size(), value);
  return ec == std::errc() && end == caption.data() + caption.size() ? value : 0;
}

}  // namespace

Session::Session(int64_t startMs, int64_t pauseMs) : clock_(startMs), pauseMs_(pauseMs) {
  // The refresh only copies counters into labels nobody sees here.
  engine_.ShowValues.setEnabled(false);
  // The outcome keeps the first error of an event; the listener, if set, hears the later ones too.
  engine_.setErrorSink([this](const std::string& message) {
    if (!outcome_.failed) {
      outcome_.failed = true;
      outcome_.error = message;
    }
    if (listener_) listener_(message, line_);
  });
  engine_.setFileChooser([this](SaveDialog&) { return std::optional<std::string>(savePath_); });
  // Watch the scoring step to learn whether a spin was scored and whether
  // the proposal it was scored against was a live bet.
  auto score = std::move(engine_.WinCalc.onClick);
  // Bet_Active is read before the saved handler runs, because scoring may change it.
  engine_.WinCalc.onClick = [this, score = std::move(score)] {
    scored_ = true;
    liveAtScore_ = engine_.Bet_Active == 1;
    score();
  };
  const auto all = settings();
  for (size_t i = 0; i < all.size(); ++i) settingControls_[i] = engine_.find(all[i].name);
}

void Session::applyAtStart(const Event& change) {
  line_ = 0;
  act(change);
}

const Outcome& Session::run(const Event& event) {
  // The pause runs from the end of the previous event, and the first event has none. With a pause
  // of 500 and the last event done at 2000, this one starts at 2500.
  if (started_) clock_.advanceTo(doneMs_ + pauseMs_);
  started_ = true;
  line_ = event.line;
  outcome_.scored = outcome_.live = outcome_.hit = outcome_.failed = false;
  outcome_.litCount = 0;
  outcome_.bet = 0;
  outcome_.error.clear();

  const int64_t startMs = clock_.nowMs();
  // One bit for each number, which 64 bits hold. The lights and the bet are read before act(),
  // since the click may change both.
  uint64_t lit = 0;
  if (event.kind == EventKind::Spin) {
    for (int n = 0; n < kNumbers; ++n)
      if (engine_.Act_Number[static_cast<size_t>(n)]->visible()) lit |= uint64_t{1} << n;
    outcome_.bet = betShown(engine_);
    scored_ = false;
  }

  outcome_.acted = act(event);
  if (event.kind == EventKind::Wait)
    clock_.advanceTo(startMs + event.ms);
  else
    finishRun();

  // Only a spin scored against a live bet fills in litCount and hit. With 5 and 17 lit, a spin of
  // 17 gives a count of 2 and a hit.
  if (event.kind == EventKind::Spin && scored_ && liveAtScore_) {
    outcome_.scored = true;
    outcome_.live = true;
    outcome_.litCount = std::popcount(lit);
    outcome_.hit = (lit >> event.value) & 1;
  } else {
    outcome_.scored = event.kind == EventKind::Spin && scored_;
  }
  doneMs_ = outcome_.doneMs = clock_.nowMs();
  return outcome_;
}

bool Session::act(const Event& event) {
  switch (event.kind) {
    case EventKind::Spin:
      return engine_.userClickNumber(event.value);
    case EventKind::Undo:
      return engine_.userClick(engine_.Undo);
    case EventKind::Reset:
      return engine_.userClick(engine_.Reset_Bets);
    case EventKind::Save:
      // The path must be stored before the click, as the file chooser reads savePath_ when the
      // engine asks for a name.
      savePath_.assign(event.path);
      return engine_.userClick(engine_.SpeedButton2);
    case EventKind::Wait:
      return true;
    case EventKind::Set:
      break;
  }
  // The setting must point into the array behind settings(), whose order settingControls_ shares;
  // the difference of the pointers is the index.
  Control& control = *settingControls_[static_cast<size_t>(event.setting - settings().data())];
  switch (control.kind()) {
    case ControlKind::ComboBox:
      return engine_.userSelect(static_cast<ComboBox&>(control), event.value);
    case ControlKind::TrackBar:
      return engine_.userSetPosition(static_cast<TrackBar&>(control), event.value);
    case ControlKind::CheckBox:
      return engine_.userSetChecked(static_cast<CheckBox&>(control), event.value != 0);
    case ControlKind::SpinEdit:
      return engine_.userSetValue(static_cast<SpinEdit&>(control), event.value);
    default:
      return false;
  }
}

void Session::finishRun() {
  // The limit counts from now, so time already played does not shorten it. The loop's condition
  // does the work, running timers until input is unlocked or runNext returns false.
  const int64_t limit = clock_.nowMs() + kLongestRunMs;
  while (engine_.inputLocked() && clock_.runNext(limit)) {
  }
}

}  // namespace kelvora::replay
