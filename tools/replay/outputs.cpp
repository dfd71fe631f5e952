// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/outputs.h"

#include <sstream>

#include "engine/file_system.h"
#include "engine/game_rules.h"
#include "session/excerpt.h"
#include "stats/counts.h"
#include "tools/replay/record.h"
#include "tools/replay/stats_report.h"
#include "tools/replay/summary.h"

namespace kelvora::replay {

using session::Event;
using session::EventKind;
using session::excerpt;
using session::Outcome;
using session::printable;

namespace {

// Saves the chart as the numbers log is saved: a new file, flushed to the
// disk, takes the chart's name only once it is whole, so an old chart stays
// as it was until then. False, with the reason told, if it failed.
bool writeChart(const Plot& plot, const std::string& path, std::ostream& err, FileSystem& fs) {
  std::ostringstream svg;
  plot.writeSvg(svg);
  try {
    saveFile(path, svg.view(), fs);
    return true;
  } catch (const FileError& e) {
    err << kProgram << "cannot write " << excerpt(path) << ": " << e.cause() << '\n';
    return false;
  }
}

}  // namespace

std::optional<std::string> chartCannotGo(const std::string& path, FileSystem& fs) {
  try {
    findSaveTarget(path, fs);
    return std::nullopt;
  } catch (const FileError& e) {
    return e.cause();
  }
}

RunOutputs::RunOutputs(const Options& options, std::ostream& out, FileSystem& fs)
    : options_(options), out_(out), fs_(fs) {
  if (options.plotPath) plot_ = std::make_unique<Plot>();
}

void RunOutputs::error(const std::string& message, ErrorKind kind, int64_t line) {
  tally_.error(message, kind, line);
}

void RunOutputs::record(const Event& event, const Outcome& outcome, const Engine& engine) {
  tally_.add(event, outcome, engine);
  if (event.kind == EventKind::Save && outcome.failed) {
    if (failedSaves_ == 0) firstFailedSave_ = {event.line, outcome.error};
    ++failedSaves_;
  }
  if (plot_) {
    if (event.kind == EventKind::Spin && outcome.acted)
      plot_->add(engine.tally().netResult(), engine.Balance_Amount, gameRules(engine).debitsStakes);
    if (outcome.tableEnd) plot_->markTableEnd();
  }
  if (options_.jsonl) {
    appendRecord(buffer_, event, outcome, engine);
    if (buffer_.size() >= 1 << 16) flush();
  }
}

void RunOutputs::stopped(session::MoneyEnd end, int64_t line, const Engine& engine) {
  stop_ = {
      .end = end, .line = line, .spin = engine.loggedSpins(), .net = engine.tally().netResult()};
  if (options_.jsonl) appendStopRecord(buffer_, stop_);
}

void RunOutputs::flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

int RunOutputs::finish(const Engine& engine, std::ostream& err) {
  std::optional<stats::Figures> figures;
  // The numbers log holds the spins entered, less any taken back.
  if (options_.stats) figures = stats::figuresOf(stats::countsOf(engine.NumbersList));
  if (options_.jsonl && figures) appendStatsRecord(buffer_, *figures);
  flush();
  if (!options_.jsonl) {
    writeSummary(out_, tally_, engine, positionWord_, startSeconds_);
    writeMoney(out_, stop_, engine, positionWord_);
    if (figures) writeStats(out_, *figures);
  }
  out_.flush();
  if (plot_ && !writeChart(*plot_, *options_.plotPath, err, fs_)) return kWriteFailed;
  if (!out_) {
    err << kProgram << "cannot write the output\n";
    return kWriteFailed;
  }
  // A failed save was recorded where it happened and the run went on; the
  // exit status still says that a file could not be written.
  if (failedSaves_ == 0) return kDone;
  err << kProgram;
  if (failedSaves_ == 1)
    err << "the save at line " << firstFailedSave_.line << " failed: ";
  else
    err << failedSaves_ << " saves failed, the first at line " << firstFailedSave_.line << ": ";
  err << printable(firstFailedSave_.message) << '\n';
  return kWriteFailed;
}

}  // namespace kelvora::replay
