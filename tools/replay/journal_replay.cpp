#include "tools/replay/journal_replay.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "session/journal_player.h"
#include "tools/replay/excerpt.h"
#include "tools/replay/plot.h"
#include "tools/replay/record.h"
#include "tools/replay/summary.h"

namespace kelvora::replay {

namespace {

constexpr std::string_view kProgram = "kelvora-replay: ";

// The engine on virtual time, answering the save dialog from the journal.
class JournalRun : private EngineHost {
 public:
  explicit JournalRun(const std::vector<session::JournalLine>& lines)
      : player_(engine_, clock_, lines) {
    engine_.setStatusRefresh(StatusRefresh::AfterEachEvent);
  }

  Engine& engine() { return engine_; }
  VirtualScheduler& clock() { return clock_; }
  session::JournalPlayer& player() { return player_; }
  // The errors since the last call, the first one kept.
  Outcome takeOutcome() {
    Outcome outcome = std::move(outcome_);
    outcome_ = Outcome{};
    outcome.acted = true;
    outcome.doneMs = clock_.nowMs();
    return outcome;
  }
  std::function<void(const std::string&)> onError;

 private:
  void errorReported(const std::string& message, ErrorKind) override {
    if (!outcome_.failed) {
      outcome_.failed = true;
      outcome_.error = message;
    }
    if (onError) onError(message);
  }
  std::optional<std::string> chooseSaveFile(SaveDialog&) override {
    return player_.answerSaveDialog();
  }

  VirtualScheduler clock_;
  Engine engine_{clock_, *this};
  session::JournalPlayer player_;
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
  } else if (line.kind == session::LineKind::Click && line.name == "Undo") {
    event.kind = EventKind::Undo;
  } else if (line.kind == session::LineKind::Click && line.name == "Reset_Bets") {
    event.kind = EventKind::Reset;
  } else if (line.kind == session::LineKind::Click && line.name == "SpeedButton2") {
    event.kind = EventKind::Save;
    event.path = savedPath;
  } else if (const Setting* setting = findSetting(line.name);
             setting && line.kind != session::LineKind::Click) {
    event.kind = EventKind::Set;
    event.setting = setting;
    event.value = line.value;
  }
  return event;
}

int replayJournal(const std::string& text, const Options& options, std::ostream& out,
                  std::ostream& err) {
  for (const auto& change : options.startChanges) {
    if (!change) continue;
    err << kProgram << change->option->option
        << ": a journal holds its own settings; it is replayed as it was\n";
    return 2;
  }
  if (options.startSeconds) {
    err << kProgram << "--start-time: a journal holds its own times; it is replayed as it was\n";
    return 2;
  }
  const session::Journal journal = session::readJournal(text);
  if (!journal.problem.empty()) {
    err << kProgram << printable(journal.problem) << '\n';
    return 2;
  }
  // Played once to see that every line fits, before anything is written.
  {
    JournalRun check(journal.lines);
    while (!check.player().atEnd()) {
      if (!check.player().playNext()) {
        err << kProgram << printable(check.player().problem()) << '\n';
        return 2;
      }
    }
  }

  std::ofstream plotFile;
  std::unique_ptr<Plot> plot;
  if (options.plotPath) {
    plotFile.open(*options.plotPath, std::ios::binary | std::ios::trunc);
    if (!plotFile) {
      err << kProgram << "cannot create " << excerpt(*options.plotPath) << ": "
          << std::strerror(errno) << '\n';
      return 1;
    }
    plot = std::make_unique<Plot>();
  }

  JournalRun run(journal.lines);
  Tally tally;
  int64_t currentLine = 0;
  run.onError = [&](const std::string& message) { tally.error(message, currentLine); };
  std::string buffer;
  const std::vector<session::JournalLine>& lines = journal.lines;
  session::JournalPlayer& player = run.player();
  int64_t failedSaves = 0;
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
    const Outcome outcome = run.takeOutcome();
    const std::string input = session::lineInput(line);
    const Event event = journalEvent(line, input, savedPath);
    const Engine& engine = run.engine();
    tally.add(event, outcome, engine);
    if (event.kind == EventKind::Save && outcome.failed) ++failedSaves;
    if (plot && event.kind == EventKind::Spin)
      plot->add(engine.tally().netResult(), engine.Balance_Amount);
    if (options.jsonl) {
      appendRecord(buffer, event, outcome, engine);
      if (buffer.size() >= 1 << 16) {
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
      }
    }
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  if (!options.jsonl) tally.write(out, run.engine());
  out.flush();
  if (journal.tornTail)
    err << kProgram << "the journal's last line is cut short and was left out\n";
  if (plot) {
    plot->writeSvg(plotFile);
    plotFile.close();
    if (!plotFile) {
      err << kProgram << "cannot write " << excerpt(*options.plotPath) << '\n';
      return 1;
    }
  }
  if (!out) {
    err << kProgram << "cannot write the output\n";
    return 1;
  }
  // The journal's saves wrote their files when they were made; a failed one
  // is recorded and, as for scripts, gives status 1.
  return failedSaves > 0 ? 1 : 0;
}

}  // namespace kelvora::replay
