#include "command.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "options.h"
#include "plot.h"
#include "record.h"
#include "script.h"
#include "session.h"
#include "summary.h"
#include "wheel.h"

namespace kelvora::replay {

namespace {

constexpr std::string_view kProgram = "kelvora-replay: ";

bool readAll(std::istream& in, std::string& text) {
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Feeds the events to the session and the outcomes to the outputs.
class Replay {
 public:
  Replay(Session& session, const Options& options, std::ostream& out)
      : session_(session), options_(options), out_(out) {
    session_.setErrorListener(
        [this](const std::string& message, int64_t line) { tally_.error(message, line); });
  }

  void play(const Event& event) {
    const Outcome& outcome = session_.run(event);
    const Engine& engine = session_.engine();
    tally_.add(event, outcome, engine);
    if (plot_ && event.kind == EventKind::Spin && outcome.acted)
      plot_->add(tally_.netResult(), engine.Balance_Amount);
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

  void enablePlot() { plot_ = std::make_unique<Plot>(); }
  const Plot* plot() const { return plot_.get(); }
  void setPositionWord(std::string word) { tally_.setPositionWord(std::move(word)); }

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
};

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, int64_t nowSeconds) {
  Options options;
  try {
    options = parseOptions(args);
  } catch (const UsageError& e) {
    err << kProgram << e.what() << "\nTry 'kelvora-replay --help'.\n";
    return 2;
  }
  if (options.help) {
    out << helpText();
    return 0;
  }

  const int64_t startSeconds = options.startSeconds.value_or(nowSeconds);
  Session session(startSeconds * 1000, options.pauseMs);
  Engine& engine = session.engine();

  // Everything is read and checked before any event runs or any file is written.
  std::vector<Event> startChanges;
  for (const auto& change : options.startChanges) {
    if (!change) continue;
    Event event;
    event.kind = EventKind::Set;
    event.setting = findSetting(change->control);
    try {
      event.value = parseSettingValue(*event.setting, change->value, engine);
    } catch (const ScriptError& e) {
      err << kProgram << change->option << ": " << e.what() << '\n';
      return 2;
    }
    startChanges.push_back(event);
  }
  Script script;
  if (!options.randomSpins) {
    std::string text;
    bool read = false;
    if (options.scriptPath == "-") {
      read = readAll(in, text);
    } else {
      std::ifstream file(options.scriptPath, std::ios::binary);
      read = file && readAll(file, text);
    }
    if (!read) {
      err << kProgram << "cannot read " << options.scriptPath << '\n';
      return 2;
    }
    try {
      script = parseScript(std::move(text), engine);
    } catch (const ScriptError& e) {
      err << kProgram << e.what() << '\n';
      return 2;
    }
  }

  std::ofstream plotFile;
  Replay replay(session, options, out);
  if (options.plotPath) {
    plotFile.open(*options.plotPath, std::ios::binary | std::ios::trunc);
    if (!plotFile) {
      err << kProgram << "cannot create " << *options.plotPath << '\n';
      return 1;
    }
    replay.enablePlot();
  }

  for (const Event& change : startChanges) session.applyAtStart(change);
  if (options.randomSpins) {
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
  } else {
    for (const Event& event : script.events) replay.play(event);
  }
  replay.finish();

  if (replay.plot()) {
    replay.plot()->writeSvg(plotFile);
    plotFile.close();
    if (!plotFile) {
      err << kProgram << "cannot write " << *options.plotPath << '\n';
      return 1;
    }
  }
  if (!out) {
    err << kProgram << "cannot write the output\n";
    return 1;
  }
  return 0;
}

}  // namespace kelvora::replay
