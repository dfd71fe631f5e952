#include "session/journal_player.h"

#include <utility>

namespace kelvora::session {

class JournalPlayer::ReplayedSave : public FileOutput {
 public:
  explicit ReplayedSave(JournalPlayer& player) : player_(player) {}
  void save(const std::string&, std::string_view) override { player_.answerSave(); }

 private:
  JournalPlayer& player_;
};

JournalPlayer::JournalPlayer(Engine& engine, VirtualScheduler& clock,
                             const std::vector<JournalLine>& lines)
    : engine_(engine), clock_(clock), lines_(lines) {
  engine_.setFileOutput(std::make_unique<ReplayedSave>(*this));
}

JournalPlayer::~JournalPlayer() {
  engine_.setFileOutput(nullptr);
}

bool JournalPlayer::fail(const JournalLine& line, const std::string& why) {
  problem_ = "line " + std::to_string(line.number) + ": " + why;
  return false;
}

std::optional<std::string> JournalPlayer::answerSaveDialog() {
  if (atEnd() || lines_[next_].kind != LineKind::Chose) return std::nullopt;
  return lines_[next_++].text;
}

void JournalPlayer::answerSave() {
  if (atEnd() || lines_[next_].kind != LineKind::SaveError) return;
  throw EngineError(lines_[next_++].text);
}

bool JournalPlayer::playNext() {
  if (atEnd()) return false;
  const JournalLine& line = lines_[next_];
  if (line.kind == LineKind::Tick) {
    Control* control = engine_.find(line.name);
    if (!control || control->kind() != ControlKind::Timer)
      return fail(line, "no timer named " + line.name);
    // The tick runs at once: the cursor moves first, so that what it asks
    // of the journal comes from the lines after it.
    ++next_;
    if (!clock_.tick(static_cast<Timer&>(*control), line.ms)) {
      --next_;
      return fail(line, "the timer " + line.name + " is not running then");
    }
    return true;
  }
  if (line.kind == LineKind::End) {
    ++next_;
    return true;
  }
  if (!line.isInput()) return fail(line, "a save's answer with no save under way");

  // An input is read from the model and given through the user's hand, as the
  // window's views give it.
  const Control* control =
      line.kind == LineKind::Typed ? nullptr : std::as_const(engine_).find(line.name);
  auto kindIs = [&](ControlKind kind) { return control && control->kind() == kind; };
  auto refuse = [&] { return fail(line, line.name + " takes no such input then"); };
  switch (line.kind) {
    case LineKind::Click:
      if (!kindIs(ControlKind::Button) || !control->visible() || !control->enabled())
        return refuse();
      break;
    case LineKind::Select:
      if (!kindIs(ControlKind::ComboBox) || !control->enabled() || line.value < 0 ||
          line.value >= static_cast<int>(static_cast<const ComboBox*>(control)->items().size()))
        return refuse();
      break;
    case LineKind::Position:
      if (!kindIs(ControlKind::TrackBar) || !control->enabled()) return refuse();
      break;
    case LineKind::Check:
      if (!kindIs(ControlKind::CheckBox) || !control->enabled() || line.value < 0 || line.value > 1)
        return refuse();
      break;
    case LineKind::Value:
      if (!kindIs(ControlKind::SpinEdit) || !control->enabled()) return refuse();
      break;
    case LineKind::Typed:
      // The window kept a typed number only while a run held the table.
      if (!engine_.inputLocked())
        return fail(line, "a number typed to wait with no lighting run under way");
      break;
    default:
      return refuse();
  }
  clock_.jumpTo(line.ms);
  ++next_;
  EngineInput& hand = engine_;
  switch (line.kind) {
    case LineKind::Click:
      // A cell is named by its number, which the engine maps without a search.
      if (const int number = line.spunNumber(); number >= 0)
        hand.userClickNumber(number);
      else
        hand.userClick(static_cast<const PushButton&>(*control));
      break;
    case LineKind::Select:
      hand.userSelect(static_cast<const ComboBox&>(*control), line.value);
      break;
    case LineKind::Position:
      hand.userSetPosition(static_cast<const TrackBar&>(*control), line.value);
      break;
    case LineKind::Check:
      hand.userSetChecked(static_cast<const CheckBox&>(*control), line.value != 0);
      break;
    case LineKind::Typed:
      hand.userTypeNumber(line.value);
      break;
    default:
      hand.userSetValue(static_cast<const SpinEdit&>(*control), line.value);
      break;
  }
  return true;
}

void runToRest(VirtualScheduler& clock) {
  const int64_t limit = clock.nowMs() + kLongestRestMs;
  while (clock.runNext(limit)) {
  }
}

}  // namespace kelvora::session
