// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>

#include "engine/file_system.h"

#include "session/excerpt.h"
#include "session/fair_wheel.h"
#include "session/journal.h"
#include "session/script.h"
#include "session/script_text.h"
#include "session/session.h"
#include "session/version.h"
#include "tools/cli/completion.h"
#include "tools/replay/journal_replay.h"
#include "tools/replay/options.h"
#include "tools/replay/outputs.h"
#include "tools/replay/plot.h"
#include "tools/replay/record.h"
#include "tools/replay/save_folder.h"

namespace kelvora::replay {

using cli::bashCompletion;
using session::CannotRead;
using session::checkRandomTimeline;
using session::checkTimeline;
using session::Event;
using session::excerpt;
using session::parseScript;
using session::playRandomSpins;
using session::readScriptFile;
using session::readScriptStream;
using session::Script;
using session::ScriptError;
using session::Session;

namespace {

// A command line or script that is refused before any event runs.
struct Refused {
  // Printed between kProgram and a newline, so it carries neither.
  std::string message;
};

// Feeds the events to the session and the outcomes to the outputs.
class Replay {
 public:
  Replay(Session& session, const Options& options, std::ostream& out, FileSystem& fs)
      : session_(session), outputs_(options, out, fs) {
    session_.setErrorListener([this](const std::string& message, ErrorKind kind, int64_t line) {
      outputs_.error(message, kind, line);
    });
  }

  // Plays one event; false once the session has come to its end by the
  // player's money (the take-profit, the stop-loss, ruin), when nothing more is played.
  bool play(const Event& event) {
    const Engine& engine = session_.engine();
    outputs_.record(event, session_.run(event), engine);
    if (!session::moneyLimitsSet(engine) || watch_.follow(engine)) return true;
    outputs_.stopped(watch_.end(), event.line, engine);
    return false;
  }
  void setPositionWord(std::string word) { outputs_.setPositionWord(std::move(word)); }
  void setStartTime(int64_t seconds) { outputs_.setStartTime(seconds); }
  int finish(std::ostream& err) { return outputs_.finish(session_.engine(), err); }

 private:
  Session& session_;
  RunOutputs outputs_;
  session::MoneyWatch watch_;
};

// The settings given as options over those of `engine`, as they stand at
// the start time.
SettingValues readStartChanges(const Options& options, const Engine& engine) {
  SettingValues values = settingValues(engine);
  for (const PlayerSetting& setting : kPlayerSettings) {
    const std::optional<std::string>& given = options.startChanges[indexOf(setting)];
    if (!given) continue;
    try {
      values[indexOf(setting)] = session::parseStartValue(setting, *given, engine);
    } catch (const ScriptError& e) {
      throw Refused{std::string(setting.names().option) + ": " + e.what()};
    }
  }
  return values;
}

// The script's text, from its file or standard input; refused when it cannot be read.
std::string readScriptText(const Options& options, std::istream& in, FileSystem& fs) {
  std::string text;
  try {
    text =
        options.scriptPath == "-" ? readScriptStream(in) : readScriptFile(options.scriptPath, fs);
  } catch (const CannotRead& e) {
    throw Refused{e.what()};
  }
  return text;
}

Script readScript(std::string text, const Engine& engine, const Options& options) {
  try {
    return parseScript(std::move(text), engine,
                       options.skipBadLines ? session::BadLines::Skip : session::BadLines::Stop);
  } catch (const ScriptError& e) {
    throw Refused{e.what()};
  }
}

// The folder of --save-dir must be one.
void checkSaveFolder(const std::string& folder, FileSystem& fs) {
  struct stat status {};
  const int error = fs.stat(folder, status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  if (error != 0)
    throw Refused{"--save-dir: cannot use " + excerpt(folder) + ": " + std::strerror(error)};
}

void playRandom(Replay& replay, const Options& options) {
  replay.setPositionWord("spin");
  playRandomSpins(*options.randomSpins, options.wheelSeed.value_or(0),
                  [&](const Event& event) { return replay.play(event); });
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, int64_t nowSeconds, FileSystem& fs) {
  Options options;
  try {
    options = parseOptions(args);
  } catch (const UsageError& e) {
    err << kProgram << e.what() << "\nTry 'kelvora-replay --help'.\n";
    return kRefused;
  }
  if (options.version) {
    out << kelvora::session::versionText("kelvora-replay");
    return kDone;
  }

  const int64_t startMs = options.startSeconds.value_or(nowSeconds) * 1000;
  Session session(startMs, options.pauseMs,
                  std::make_unique<SaveFolder>(options.saveDir.value_or("."), fs));
  if (options.help) {
    out << helpText();
    return kDone;
  }
  if (options.bashCompletion) {
    out << bashCompletion("kelvora-replay", completedOptions());
    return kDone;
  }

  // Everything is read and checked before any event runs or any file is written.
  SettingValues startChanges{};
  Script script;
  try {
    startChanges = readStartChanges(options, session.engine());
    if (const std::optional<SettingsRefusal> refusal = refuseTogether(startChanges))
      throw Refused{std::string(refusal->setting->names().option) + ": " + refusal->reason};
    if (options.saveDir) checkSaveFolder(*options.saveDir, fs);
    if (options.randomSpins) {
      checkRandomTimeline(*options.randomSpins, startMs, options.pauseMs, "--random");
    } else {
      std::string text = readScriptText(options, in, fs);
      // A session journal, told by its first line, replays with its own times.
      if (kelvora::session::looksLikeJournal(text))
        return replayJournal(text, options, out, err, fs);
      script = readScript(std::move(text), session.engine(), options);
      checkTimeline(script, startMs, options.pauseMs);
      checkSavePaths(script);
      session::checkSettingsTogether(script, startChanges);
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
    if (const std::optional<std::string> reason = chartCannotGo(*options.plotPath, fs)) {
      err << kProgram << "cannot write " << excerpt(*options.plotPath) << ": " << *reason << '\n';
      return kWriteFailed;
    }
  }

  if (const std::string skipped = script.skippedNotice(); !skipped.empty())
    err << kProgram << skipped << '\n';
  Replay replay(session, options, out, fs);
  replay.setStartTime(startMs / 1000);
  session.applyAtStart(startChanges);
  if (options.randomSpins)
    playRandom(replay, options);
  else
    for (const Event& event : script)
      if (!replay.play(event)) break;
  return replay.finish(err);
}

}  // namespace kelvora::replay
