#include "tools/replay/command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>

#include "engine/file_output.h"

#include "session/journal.h"
#include "tools/replay/excerpt.h"
#include "tools/replay/journal_replay.h"
#include "tools/replay/options.h"
#include "tools/replay/plot.h"
#include "tools/replay/record.h"
#include "tools/replay/script.h"
#include "tools/replay/script_text.h"
#include "tools/replay/session.h"
#include "tools/replay/summary.h"
#include "tools/replay/wheel.h"

namespace kelvora::replay {

namespace {

constexpr std::string_view kProgram = "kelvora-replay: ";

// Exit statuses, as the help gives them.
constexpr int kDone = 0;
constexpr int kWriteFailed = 1;
constexpr int kRefused = 2;

// The one game mode in which the engine debits the stakes from Balance_Amount.
constexpr std::string_view kSequentialMode = "Sequential 3.2";

// A command line or script that is refused before any event runs.
struct Refused {
  std::string message;
};

// Feeds the events to the session and the outcomes to the outputs.
class Replay {
 public:
  Replay(Session& session, const Options& options, std::ostream& out)
      : session_(session), options_(options), out_(out) {
    session_.setErrorListener([this](const std::string& message, ErrorKind kind, int64_t line) {
      tally_.error(message, kind, line);
    });
    if (options.plotPath) plot_ = std::make_unique<Plot>();
  }

  void play(const Event& event) {
    const Outcome& outcome = session_.run(event);
    const Engine& engine = session_.engine();
    tally_.add(event, outcome, engine);
    if (event.kind == EventKind::Save && outcome.failed) {
      if (failedSaves_ == 0) firstFailedSave_ = {event.line, outcome.error};
      ++failedSaves_;
    }
    if (plot_) {
      if (event.kind == EventKind::Spin && outcome.acted)
        plot_->add(engine.tally().netResult(), engine.Balance_Amount,
                   engine.Game_Mode.text() == kSequentialMode);
      if (outcome.tableEnd) plot_->markTableEnd();
    }
    if (options_.jsonl) {
      appendRecord(buffer_, event, outcome, engine);
      if (buffer_.size() >= 1 << 16) flush();
    }
  }

  void finish() {
    flush();
    if (!options_.jsonl) tally_.write(out_, session_.engine());
    out_.flush();
  }

  void setPositionWord(std::string word) { tally_.setPositionWord(std::move(word)); }
  const Plot* plot() const { return plot_.get(); }

  // Tells of the saves that failed, if any; true if there were some.
  bool reportFailedSaves(std::ostream& err) const {
    if (failedSaves_ == 0) return false;
    err << kProgram;
    if (failedSaves_ == 1)
      err << "the save at line " << firstFailedSave_.line << " failed: ";
    else
      err << failedSaves_ << " saves failed, the first at line " << firstFailedSave_.line << ": ";
    err << printable(firstFailedSave_.message) << '\n';
    return true;
  }

 private:
  void flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

  Session& session_;
  const Options& options_;
  std::ostream& out_;
  Tally tally_;
  std::unique_ptr<Plot> plot_;
  std::string buffer_;
  int64_t failedSaves_ = 0;
  struct {
    int64_t line = 0;
    std::string message;
  } firstFailedSave_;
};

// The settings given as options, as events made at the start time.
std::vector<Event> readStartChanges(const Options& options, const Engine& engine) {
  std::vector<Event> changes;
  for (const auto& change : options.startChanges) {
    if (!change) continue;
    Event event;
    event.kind = EventKind::Set;
    event.setting = findSetting(change->option->control);
    try {
      event.value = parseStartValue(*change->option, change->value, engine);
    } catch (const ScriptError& e) {
      throw Refused{std::string(change->option->option) + ": " + e.what()};
    }
    changes.push_back(event);
  }
  return changes;
}

// The script's text, from its file or standard input; refused when it cannot be read.
std::string readScriptText(const Options& options, std::istream& in) {
  std::string text;
  try {
    text = options.scriptPath == "-" ? readScriptStream(in) : readScriptFile(options.scriptPath);
  } catch (const CannotRead& e) {
    throw Refused{e.what()};
  }
  return text;
}

Script readScript(std::string text, const Engine& engine) {
  try {
    return parseScript(std::move(text), engine);
  } catch (const ScriptError& e) {
    throw Refused{e.what()};
  }
}

constexpr const char* kNotRegular = "not a regular file";

// Why the chart could not be saved at `path` at all, if so: its folder is
// missing, or a folder or a device has its name. Anything else is found when
// it is saved.
std::optional<std::string> chartCannotGo(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISREG(status.st_mode)) return std::nullopt;
    return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : kNotRegular;
  }
  if (errno != ENOENT) return std::strerror(errno);
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::stat(folder.c_str(), &status) != 0) return std::strerror(errno);
  return std::nullopt;
}

// Saves the chart as the numbers log is saved: a new file, flushed to the
// disk, takes the chart's name only once it is whole, so an old chart stays
// as it was until then. False, with the reason told, if it failed.
bool writeChart(const Plot& plot, const std::string& path, std::ostream& err) {
  std::ostringstream svg;
  plot.writeSvg(svg);
  try {
    StandardFileOutput output;
    saveFile(path, svg.view(), output);
    return true;
  } catch (const FileError& e) {
    err << kProgram << "cannot write " << excerpt(path) << ": "
        << (e.reason() != 0 ? std::strerror(e.reason()) : kNotRegular) << '\n';
    return false;
  }
}

void playRandom(Replay& replay, const Options& options) {
  static const auto kNumberTexts = [] {
    std::array<std::string, kNumbers> texts;
    for (int n = 0; n < kNumbers; ++n) texts[static_cast<size_t>(n)] = std::to_string(n);
    return texts;
  }();
  replay.setPositionWord("spin");
  FairWheel wheel(options.wheelSeed.value_or(0));
  Event event;
  event.kind = EventKind::Spin;
  for (uint64_t i = 1; i <= *options.randomSpins; ++i) {
    event.line = static_cast<int64_t>(i);
    event.value = wheel.spin();
    event.input = kNumberTexts[static_cast<size_t>(event.value)];
    replay.play(event);
  }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, int64_t nowSeconds) {
  Options options;
  try {
    options = parseOptions(args);
  } catch (const UsageError& e) {
    err << kProgram << e.what() << "\nTry 'kelvora-replay --help'.\n";
    return kRefused;
  }

  const int64_t startMs = options.startSeconds.value_or(nowSeconds) * 1000;
  Session session(startMs, options.pauseMs);
  if (options.help) {
    out << helpText(session.engine());
    return kDone;
  }

  // Everything is read and checked before any event runs or any file is written.
  std::vector<Event> startChanges;
  Script script;
  try {
    startChanges = readStartChanges(options, session.engine());
    if (options.randomSpins) {
      checkRandomTimeline(*options.randomSpins, startMs, options.pauseMs, "--random");
    } else {
      std::string text = readScriptText(options, in);
      // A session journal, told by its first line, replays with its own times.
      if (kelvora::session::looksLikeJournal(text)) return replayJournal(text, options, out, err);
      script = readScript(std::move(text), session.engine());
      checkTimeline(script, startMs, options.pauseMs);
    }
  } catch (const ScriptError& e) {
    err << kProgram << e.what() << '\n';
    return kRefused;
  } catch (const Refused& refused) {
    err << kProgram << refused.message << '\n';
    return kRefused;
  } catch (const std::bad_alloc&) {
    err << kProgram << "not enough memory to read the script\n";
    return kRefused;
  }

  // A chart that plainly cannot be written stops the run before it starts.
  if (options.plotPath) {
    if (const std::optional<std::string> reason = chartCannotGo(*options.plotPath)) {
      err << kProgram << "cannot write " << excerpt(*options.plotPath) << ": " << *reason << '\n';
      return kWriteFailed;
    }
  }

  Replay replay(session, options, out);
  for (const Event& change : startChanges) session.applyAtStart(change);
  if (options.randomSpins)
    playRandom(replay, options);
  else
    for (const Event& event : script) replay.play(event);
  replay.finish();

  if (replay.plot() && !writeChart(*replay.plot(), *options.plotPath, err)) return kWriteFailed;
  if (!out) {
    err << kProgram << "cannot write the output\n";
    return kWriteFailed;
  }
  // A failed save was recorded where it happened and the run went on; the
  // exit status still says that a file could not be written.
  return replay.reportFailedSaves(err) ? kWriteFailed : kDone;
}

}  // namespace kelvora::replay
