#include "tools/replay/command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "session/journal.h"
#include "tools/replay/excerpt.h"
#include "tools/replay/journal_replay.h"
#include "tools/replay/options.h"
#include "tools/replay/plot.h"
#include "tools/replay/record.h"
#include "tools/replay/script.h"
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

// A command line or script that is refused before any event runs.
struct Refused {
  std::string message;
};

// Feeds the events to the session and the outcomes to the outputs.
class Replay {
 public:
  Replay(Session& session, const Options& options, std::ostream& out)
      : session_(session), options_(options), out_(out) {
    session_.setErrorListener([this](const std::string& message, ErrorKind, int64_t line) {
      tally_.error(message, line);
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
    if (plot_ && event.kind == EventKind::Spin && outcome.acted)
      plot_->add(engine.tally().netResult(), engine.Balance_Amount);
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
      event.value = parseSettingValue(*event.setting, change->value, engine);
    } catch (const ScriptError& e) {
      throw Refused{std::string(change->option->option) + ": " + e.what()};
    }
    changes.push_back(event);
  }
  return changes;
}

[[noreturn]] void cannotRead(const std::string& path, int error) {
  throw Refused{"cannot read " + excerpt(path) + ": " + std::strerror(error)};
}

// The whole file at `path`. A folder, a missing file or any failed read is
// refused with the system's reason.
std::string readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) cannotRead(path, errno);
  std::string text;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    text.reserve(static_cast<size_t>(status.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int error = errno;
      ::close(fd);
      cannotRead(path, error);
    }
  }
  ::close(fd);
  return text;
}

// A --random run whose spins would come after the year 9999 is refused like a script.
void checkRandomTimeline(uint64_t spins, int64_t startMs, int64_t pauseMs) {
  if (spins == 0 || (pauseMs == 0 && startMs <= kLatestMs)) return;
  // How many spins fit: the first at the start, each later one a pause on.
  const uint64_t last =
      startMs > kLatestMs ? 0 : static_cast<uint64_t>((kLatestMs - startMs) / pauseMs) + 1;
  if (spins > last)
    throw Refused{"--random: spin " + std::to_string(last + 1) +
                  " would come after the year 9999 (the start time and the pauses add up past " +
                  "9999-12-31 23:59:59.999 UTC)"};
}

std::string readScriptText(const Options& options, std::istream& in) {
  std::string text;
  if (options.scriptPath == "-") {
    text.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw Refused{"cannot read standard input"};
  } else {
    text = readFile(options.scriptPath);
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
      checkRandomTimeline(*options.randomSpins, startMs, options.pauseMs);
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
  }

  std::ofstream plotFile;
  if (options.plotPath) {
    plotFile.open(*options.plotPath, std::ios::binary | std::ios::trunc);
    if (!plotFile) {
      err << kProgram << "cannot create " << excerpt(*options.plotPath) << ": "
          << std::strerror(errno) << '\n';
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

  if (replay.plot()) {
    replay.plot()->writeSvg(plotFile);
    plotFile.close();
    if (!plotFile) {
      err << kProgram << "cannot write " << excerpt(*options.plotPath) << '\n';
      return kWriteFailed;
    }
  }
  if (!out) {
    err << kProgram << "cannot write the output\n";
    return kWriteFailed;
  }
  // A failed save was recorded where it happened and the run went on; the
  // exit status still says that a file could not be written.
  return replay.reportFailedSaves(err) ? kWriteFailed : kDone;
}

}  // namespace kelvora::replay
