// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/journal_player.h"

#include <utility>

#include "session/time_limits.h"

namespace kelvora::session {

class JournalPlayer::ReplayedSave : public FileSystem {
 public:
  explicit ReplayedSave(JournalPlayer& player) : player_(player) {}
  void save(const std::string&, std::string_view) override { player_.answerSave(); }

 private:
  JournalPlayer& player_;
};

JournalPlayer::JournalPlayer(Engine& engine, VirtualScheduler& clock,
                             const std::vector<JournalLine>& lines)
    : engine_(engine), clock_(clock), lines_(lines) {
  engine_.setFileSystem(std::make_unique<ReplayedSave>(*this));
}

JournalPlayer::~JournalPlayer() {
  engine_.setFileSystem(nullptr);
}

// Returns false so that playNext can leave with it in one statement.
bool JournalPlayer::fail(const JournalLine& line, const std::string& why) {
  problem_ = "line " + std::to_string(line.number) + ": " + why;
  return false;
}

std::optional<std::string> JournalPlayer::answerSaveDialog() {
  // The cursor stays put if the next line is of another kind, so that line is still played.
  if (atEnd() || lines_[next_].kind != LineKind::Chose) return std::nullopt;
  return lines_[next_++].text;
}

void JournalPlayer::answerSave() {
  // No such line next means the save worked, and nothing is thrown.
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

  // An input is named by the model's control and given through the user's
  // hand, which takes it, or refuses it with nothing done, as it takes the
  // window's; a typed number is named by its cell.
  const Engine& model = engine_;
  UserInput input;
  input.kind = inputKind(line.kind);
  input.control =
      line.kind == LineKind::Typed ? model.flatButton(line.value) : model.find(line.name);
  input.value = line.value;
  // The input runs at its time; the cursor moves first, so that the save
  // dialog it opens is answered from the lines after it.
  const int64_t before = clock_.nowMs();
  clock_.jumpTo(line.ms);
  ++next_;
  EngineInput& hand = engine_;
  if (hand.userInput(input)) return true;
  --next_;
  clock_.jumpTo(before);
  // The window kept a typed number only while a run held the table.
  if (line.kind == LineKind::Typed)
    return fail(line, "a number typed to wait with no lighting run under way");
  return fail(line, line.name + " takes no such input then");
}

bool JournalPlayer::playAll() {
  while (!atEnd())
    if (!playNext()) return false;
  return true;
}

PlayedJournal::PlayedJournal(const Journal& journal, EngineHost& host)
    : journal_(journal), host_(host), player_(engine_, clock_, journal.lines) {
  engine_.setStatusRefresh(StatusRefresh::AfterEachEvent);
}

void PlayedJournal::rest() {
  if (!journal_.ended()) runToRest(clock_);
}

void PlayedJournal::errorReported(const std::string& message, ErrorKind kind) {
  host_.errorReported(message, kind);
}

std::optional<std::string> PlayedJournal::chooseSaveFile(SaveDialog&) {
  return player_.answerSaveDialog();
}

void PlayedJournal::spinScored(const ScoredSpin& spin) {
  host_.spinScored(spin);
}

void PlayedJournal::eventDone() {
  host_.eventDone();
}

void runToRest(VirtualScheduler& clock) {
  const int64_t limit = clock.nowMs() + kLongestRunMs;
  while (clock.runNext(limit)) {
  }
}

}  // namespace kelvora::session
