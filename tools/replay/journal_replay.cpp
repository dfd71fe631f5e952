// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/journal_replay.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "session/excerpt.h"
#include "session/journal_player.h"
#include "tools/replay/outputs.h"
#include "tools/replay/plot.h"
#include "tools/replay/record.h"

namespace kelvora::replay {

using session::Event;
using session::EventKind;
using session::excerpt;
using session::Outcome;
using session::printable;

namespace {

// The journal played on an engine of its own, the errors and scored spins
// of each input kept for its record.
class JournalRun : private EngineHost {
 public:
  explicit JournalRun(const session::Journal& journal) : played_(journal, *this) {}

  const Engine& engine() const { return played_.engine(); }
  VirtualScheduler& clock() { return played_.clock(); }
  session::JournalPlayer& player() { return played_.player(); }
  // The errors since the last call, the first one kept.
  Outcome takeOutcome() {
    Outcome outcome = std::move(outcome_);
    outcome_ = Outcome{};
    outcome.acted = true;
    outcome.doneMs = clock().nowMs();
    return outcome;
  }
  std::function<void(const std::string&, ErrorKind)> onError;

 private:
  void errorReported(const std::string& message, ErrorKind kind) override {
    if (!outcome_.failed) {
      outcome_.failed = true;
      outcome_.error = message;
    }
    if (kind == ErrorKind::TableEnd) outcome_.tableEnd = true;
    if (onError) onError(message, kind);
  }
  void spinScored(const ScoredSpin& spin) override { outcome_.scored = spin; }

  session::PlayedJournal played_;
  Outcome outcome_;
};

}  // namespace

Event journalEvent(const session::JournalLine& line, std::string_view input,
                   std::string_view savedPath) {
  Event event;
  event.line = line.number;
  event.input = input;
  event.kind = EventKind::Wait;
  if (const int n = line.spunNumber(); n >= 0) {
    event.kind = EventKind::Spin;
    event.value = n;
  } else if (line.kind == session::LineKind::Typed) {
    // Entered at its turn, once the run it waited for was over.
    event.kind = EventKind::Spin;
    event.value = line.value;
  } else if (line.kind == session::LineKind::Click && line.name == "Undo") {
    event.kind = EventKind::Undo;
  } else if (line.kind == session::LineKind::Click && line.name == "Redo") {
    event.kind = EventKind::Redo;
  } else if (line.kind == session::LineKind::Click && line.name == "Reset_Bets") {
    event.kind = EventKind::Reset;
  } else if (line.kind == session::LineKind::Click && line.name == "SpeedButton2") {
    event.kind = EventKind::Save;
    event.path = savedPath;
  } else if (const PlayerSetting* setting = findSetting(line.name);
             setting && line.kind != session::LineKind::Click) {
    event.kind = EventKind::Set;
    event.setting = setting;
    event.value = line.value;
  }
  return event;
}

int replayJournal(const std::string& text, const Options& options, std::ostream& out,
                  std::ostream& err, FileSystem& fs) {
  for (const PlayerSetting& setting : kPlayerSettings) {
    if (!options.startChanges[indexOf(setting)]) continue;
    err << kProgram << setting.names().option
        << ": a journal holds its own settings; it is replayed as it was\n";
    return kRefused;
  }
  if (options.startSeconds) {
    err << kProgram << "--start-time: a journal holds its own times; it is replayed as it was\n";
    return kRefused;
  }
  const session::Journal journal = session::readJournal(text);
  if (!journal.problem.empty()) {
    err << kProgram << printable(journal.problem) << '\n';
    return kRefused;
  }
  // Played once to see that every line fits, before anything is written.
  {
    session::PlayedJournal check(journal);
    if (!check.playAll()) {
      err << kProgram << printable(check.player().problem()) << '\n';
      return kRefused;
    }
  }

  if (options.plotPath) {
    if (const std::optional<std::string> reason = chartCannotGo(*options.plotPath, fs)) {
      err << kProgram << "cannot write " << excerpt(*options.plotPath) << ": " << *reason << '\n';
      return kWriteFailed;
    }
  }
  if (journal.tornTail)
    err << kProgram << "the journal's last line is cut short and was left out\n";

  JournalRun run(journal);
  RunOutputs outputs(options, out, fs);
  int64_t currentLine = 0;
  run.onError = [&](const std::string& message, ErrorKind kind) {
    outputs.error(message, kind, currentLine);
  };
  const std::vector<session::JournalLine>& lines = journal.lines;
  session::JournalPlayer& player = run.player();
  // Ticks before the first input belong to no record.
  while (!player.atEnd() && !lines[player.next()].isInput()) player.playNext();
  while (!player.atEnd()) {
    const session::JournalLine& line = lines[player.next()];
    currentLine = line.number;
    run.takeOutcome();
    player.playNext();
    std::string_view savedPath;
    if (line.name == "SpeedButton2" && player.next() > 0 &&
        lines[player.next() - 1].kind == session::LineKind::Chose)
      savedPath = lines[player.next() - 1].text;
    while (!player.atEnd() && !lines[player.next()].isInput()) player.playNext();
    // Where the journal stops, what was under way runs to its end, as the
    // window's resume runs it.
    if (player.atEnd() && !journal.ended()) session::runToRest(run.clock());
    const Outcome outcome = run.takeOutcome();
    const std::string input = session::lineInput(line);
    // The journal's saves wrote their files when they were made: a failed
    // one is recorded and, as for scripts, gives status 1.
    outputs.record(journalEvent(line, input, savedPath), outcome, run.engine());
  }
  return outputs.finish(run.engine(), err);
}

}  // namespace kelvora::replay
