// SPDX-License-Identifier: GPL-3.0-or-later
// What a run of kelvora-replay gives, whatever played it (a script, a fair
// wheel or a session journal): one record per event or the summary, the
// chart, and the exit status with the saves that failed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/engine.h"
#include "session/bankroll.h"
#include "session/session.h"
#include "session/tally.h"
#include "tools/replay/options.h"
#include "tools/replay/plot.h"

namespace kelvora::replay {

inline constexpr std::string_view kProgram = "kelvora-replay: ";

// Exit statuses, as the help gives them.
inline constexpr int kDone = 0;
inline constexpr int kWriteFailed = 1;
inline constexpr int kRefused = 2;

// Why the chart could not be saved at `path` through `fs` at all, if so: its
// folder is missing, or a folder, a FIFO or a device has its name
// (findSaveTarget). Anything else is found when it is saved.
std::optional<std::string> chartCannotGo(const std::string& path, FileSystem& fs);

class RunOutputs {
 public:
  // The chart is saved through `fs`, which must outlive the outputs.
  RunOutputs(const Options& options, std::ostream& out, FileSystem& fs);

  // An error the engine raised while the event on `line` was under way.
  void error(const std::string& message, ErrorKind kind, int64_t line);
  // One event done, with what it did and the engine's state after it.
  void record(const session::Event& event, const session::Outcome& outcome, const Engine& engine);
  // The session came to its end by the player's money after the event on
  // `line`: nothing more is played.
  void stopped(session::MoneyEnd end, int64_t line, const Engine& engine);
  // How an event's place is named in the summary: "line" or "spin".
  void setPositionWord(std::string word) { positionWord_ = std::move(word); }
  // The start time the session is played from, for the summary.
  void setStartTime(int64_t seconds) { startSeconds_ = seconds; }

  // Ends the run: the records' last buffer or the summary, then the chart.
  // Returns the exit status, with the reason on `err` if it is not kDone.
  int finish(const Engine& engine, std::ostream& err);

 private:
  void flush();

  const Options& options_;
  std::ostream& out_;
  FileSystem& fs_;
  session::Tally tally_;
  std::string positionWord_ = "line";
  std::optional<int64_t> startSeconds_;
  std::unique_ptr<Plot> plot_;
  std::string buffer_;
  session::MoneyStop stop_;
  int64_t failedSaves_ = 0;
  struct {
    int64_t line = 0;
    std::string message;
  } firstFailedSave_;
};

}  // namespace kelvora::replay
