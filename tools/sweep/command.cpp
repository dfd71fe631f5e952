// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "engine/convert.h"
#include "engine/file_system.h"
#include "session/checksum.h"
#include "session/excerpt.h"
#include "session/fair_wheel.h"
#include "session/script_text.h"
#include "session/session.h"
#include "session/version.h"
#include "tools/cli/completion.h"
#include "tools/sweep/grid.h"
#include "tools/sweep/part.h"
#include "tools/sweep/report.h"
#include "tools/sweep/run.h"

namespace kelvora::sweep {

namespace {

constexpr std::string_view kProgram = "kelvora-sweep: ";

constexpr int kDone = 0;
constexpr int kWriteFailed = 1;
constexpr int kRefused = 2;
// Stopped by a signal: this plus the signal's number, as a shell tells it.
constexpr int kInterrupted = 128;

// The upper bound of --jobs. The default taken from the machine's cores is clamped to the same 256
// in runSweep, so the two belong together.
constexpr int kMaxJobs = 256;

// A file that could not be written; the message says which and why.
struct WriteFailed {
  std::string message;
};

// A stop asked for by a signal: the run ends, with every file as it was.
struct Interrupted {
  int signal;
};

// Filled in by the options that makeApp defines. An empty optional means that the option was not
// given, which checkCombination and the defaults chosen later depend on; a value such as 0 could
// not tell the two apart.
struct Options {
  bool help = false;
  bool version = false;
  bool bashCompletion = false;
  // One raw LIST for each entry of kPlayerSettings, at the same index, and empty where the option
  // was not given. Grid::parse reads the texts later.
  std::array<std::optional<std::string>, kPlayerSettings.size()> axes;
  std::vector<std::string> files;
  std::optional<uint64_t> sessions, spins, wheelSeed, seedOf, sessionSpins;
  bool skipBadLines = false;
  std::optional<int64_t> startSeconds;
  int64_t pauseMs = 1000;
  std::string sort = std::string(kDefaultSort);
  std::optional<std::string> csv, jsonl, plot, shard, part, holdout, columns;
  bool merge = false;
  // Replaced by the number of cores before the command line is read, so that --jobs still has the
  // last word.
  int jobs = 1;
};

// The names --columns takes, in lines for the help.
std::string wrappedNames() {
  std::string out, line;
  for (const std::string& name : tableColumnNames(true, true)) {
    // A line takes names while it stays within 76 columns, counting the ", " before the name. With
    // the comma that ends it and the two blanks of indent it reaches 79 at most, unless a single
    // name is longer.
    if (!line.empty() && line.size() + name.size() + 2 > 76) {
      out += line + ",\n  ";
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + name;
  }
  return out + line;
}

std::string figuresHelp(const Engine& engine) {
  // What the code decides, such as the least number of live bets, the table's width and the game
  // modes, is put into the text from the constants and the engine, so the help follows when they
  // change.
  const std::string minBets = std::to_string(kMinLiveBets);
  std::string firstWords;
  // Only the part before the first blank is taken. A text with no blank is taken whole, as find()
  // then gives npos and substr() runs to the end.
  for (const std::string& mode : engine.Game_Mode.items())
    firstWords += (firstWords.empty() ? "\"" : ", \"") + mode.substr(0, mode.find(' ')) + "\"";
  return R"(The figures of each setting, over its sessions (the names of the CSV columns
and JSONL keys; with --holdout, each again with holdout_ before it, for the
sessions held out):
  sessions           sessions played: one a FILE, or --sessions K, or the
                     sessions of N spins --session-spins cut them into
  spins              spins entered
  live_bets          spins scored against a proposal lit as a bet
  staked             what the live bets cost: each its bet on every lit number
  net_total          won minus staked over all sessions, a hit returning 36
                     times the bet (as kelvora-replay's net result)
  net_mean, net_median, net_p5, net_p25, net_p75, net_p95
                     a session's net result: the mean, and the P-th percentile
                     by nearest rank (the ceil(P*K/100)-th smallest of K)
  net_per_unit_staked
                     net_total / staked; on a fair wheel it tends to
                     -1/37 = -2.70% whatever the setting
  net_per_unit_staked_low, net_per_unit_staked_high
                     its 95% interval: R +- 1.96 * sqrt(sum (x - R*s)^2) / staked
                     over every live bet (x its net, s its stake, R the ratio).
                     No interval without evidence: a setting with fewer than
                     )" +
         minBets + R"( live bets has none (empty in the files), and the
                     table gives the reason instead ("12 live bets: too few")
  interval_contains_edge
                     whether that interval holds -2.70% (empty with none)
  p_value            the chance of a ratio this far from -2.70% by luck alone,
                     two-sided, from the same standard error (empty with none)
  differs_from_edge  whether the setting still differs from -2.70% once the
                     number of settings compared is allowed for: Holm's
                     step-down over every setting with an interval, at 5%
                     family-wise (a fair wheel has every setting pass with a
                     chance of 95% at least). The table marks these with *
  ahead_share        the share of sessions that ended with a net result above 0
  deepest_drawdown   the most a session's net result fell below its running
                     peak (from 0), in the deepest session
  bankroll_needed    the bankroll the setting needed: the 95th percentile of
                     its sessions' drawdowns (95 sessions in 100 fell no
                     deeper below their best than this)
  highest_bet        the highest bet shown in any session
  table_end_sessions sessions that hit the end of a progression or stake table
  longest_losing_run the most live bets lost in a row in any session
The table and the player's money: --bankroll, --stop-loss, --take-profit and
--table-max take amounts in the units of the bet (none set by default), and
--at-max start-over|stay what a progression does at the table maximum; a
stop-loss above the bankroll or a table maximum below the initial bet is
refused. A session stops at the take-profit (net result at or above it), at
the stop-loss (at or below minus it) or ruined (a live bet that costs more
than the bankroll plus the net result), as kelvora-replay stops it. Where any
of them is given, their columns and these figures follow the others:
  ruined_share, goal_share, stop_loss_share
                     the shares of sessions that ended ruined, at the
                     take-profit and at the stop-loss, each with _low and
                     _high, its 95% interval (Wilson's score interval)
  spins_to_end_mean  the mean of the spins a session played to its end (all
                     its spins where none of them came)
  table_max_hits     how many times, over all the setting's sessions, a
                     progression's next bet would have passed the table
                     maximum (with stay, once each time it comes up to it)

The settings' columns hold their values; a game mode and the drop-downs are
named by their item texts. A setting that a game mode does not read (Fixed
Matrix in "TESSARIN-3"; the system, Safe Level and Fixed Matrix in
"Sequential 3.2") plays alike for every value given: it is played once, at
the first value, and shown with the values it stands for ("all", "0,2-4").

The report: first a few plain lines (the edge every setting shares, which
settings differ once the comparisons are allowed for, the best-looking one
with what it won on average and the bankroll it needed), then the table,
sorted best first by net_per_unit_staked, or by --sort FIELD (any name above
or a setting's column; drawdown, bankroll, highest bet, table ends, losing
run, p-value, ruined_share, stop_loss_share and table_max_hits lowest first),
with the wheel's -2.70% as a reference line, then a footer: how many settings
were compared, how many intervals would miss -2.70% by chance alone, and how
many differ once that is allowed for.
The table names a game mode by the first word of its item text, which --mode
takes too:
  )" + firstWords +
         R"(.
After the settings that vary it shows as many of these figures as fit in )" +
         std::to_string(kTableWidth) + R"(
columns, in this order (--columns all: every one; --columns LIST: those named):
  )" + wrappedNames() +
         R"(
(interval: the 95% interval and its mark, or why there is none).

--holdout FRACTION ranks the settings on the first FRACTION of the sessions
(rounded to the nearest session, leaving some on each side) and shows beside
each the same figures on the other sessions, which it was not chosen on: on
a fair wheel the best of the first part falls back to the edge in the second.
The plot (--plot) draws every setting up to )" +
         std::to_string(kMostPlotted) + R"( and says when it draws fewer.

Random sessions: session k of --wheel-seed S is the fair wheel of kelvora-replay
seeded with the k-th value of SplitMix64 started at S, that is
  state := S + k * 0x9E3779B97F4A7C15 (mod 2^64), mixed as the wheel mixes it.
--seed-of k prints the kelvora-replay command that plays session k alone:
  kelvora-replay --random M --wheel-seed SEED --start-time T [--mode I ...]

Sessions of N spins: --session-spins N cuts every FILE (or random session of
--spins M) into sessions of N spins, each played from a fresh start with the
setting, as a player sitting down again. A session starts at the first event
after the last spin of the one before and ends with its own N-th spin; the
spins after the last whole session are not played. An N of 0, or one larger
than a FILE's spins (or than M), is refused.

Bad lines: a FILE's first line that is not an event stops the sweep with its
line number; with --skip-bad-lines every such line is passed over (a number
line with one bad number among them goes whole), and standard error says for
each FILE how many were skipped and the first few line numbers.

Shards: --shard I/N --part FILE plays the I-th of N equal slices of the
sessions (give every shard the same options and --start-time) and writes its
figures to FILE; --merge FILE... makes the report of the whole run from them.

Files: every file (--csv, --jsonl, --plot, --part) is written as a new file
beside the one named and takes its name only once whole, so a failure, a full
disk or an interrupt leaves the old file as it was; a path that is not a
regular file (a folder, a FIFO, a device) is refused before the run starts.

Exit status: 0 done; 1 a file or standard output could not be written (the
old file is as it was); 2 a bad command line, grid, script or part, with
nothing written; on SIGINT or SIGTERM the sweep stops as the signal does,
with every file as it was.)";
}

// Builds the command line over `o`. The options and their callbacks hold references to it, so `o`
// must outlive the app and stay where it is. The callbacks fill the optionals, and only when their
// option is given. Nothing here checks the options against each other; checkCombination does that
// after the parse.
std::unique_ptr<CLI::App> makeApp(Options& o, const Engine& engine) {
  auto app = std::make_unique<CLI::App>(
      "Plays every setting of a grid on the same sessions (saved logs or scripts, or random\n"
      "sessions of a fair wheel) and reports, side by side, what each won, needed and risked,\n"
      "against the wheel's edge of -2.70%.\n\n"
      "Each setting option takes a LIST of values: 0,1,3 or ranges 2-5 or all; the drop-downs\n"
      "(game modes, systems, the sequential ones) take their item texts too, in any letter case,\n"
      "or their first letters, as kelvora-replay does. An option not given keeps the control's\n"
      "start value.\n"
      "Every combination is one setting, at most " +
          std::to_string(kMaxSettings) + "; the Sequential 3.2 settings multiply that mode only.",
      "kelvora-sweep");
  // Takes away the library's own help flag, which would end the parse with an exception, so that
  // --help becomes a plain flag that runSweep answers on `out`.
  app->set_help_flag("");
  app->add_flag("-h,--help", o.help, "show this help");
  app->add_option("FILE", o.files,
                  "a script or saved numbers log, played in full for every setting")
      ->type_name("");
  for (const PlayerSetting& setting : kPlayerSettings) {
    std::string description(setting.help().values);
    // A setting read by item index is described with its range and texts, as "(0-2 or a|b|c)" for
    // three items; one read by item text with the texts alone; any other form with its range of
    // numbers. Items and ranges are asked of the engine, so the help shows what it holds.
    if (setting.form() == ValueForm::ItemIndex) {
      std::string items;
      for (const std::string& item : setting.items(engine))
        items += (items.empty() ? "" : "|") + item;
      description +=
          " (0-" + std::to_string(setting.items(engine).size() - 1) + " or " + items + ")";
    } else if (setting.form() == ValueForm::ItemText) {
      std::string items;
      for (const std::string& item : setting.items(engine))
        items += (items.empty() ? "" : "|") + item;
      description += " (" + items + ")";
    } else {
      const SettingRange range = setting.range(engine);
      // An amount's 0 is "not set", which is never given.
      const int min = setting.form() == ValueForm::Amount ? 1 : range.min;
      description += " (" + std::to_string(min) + "-" + std::to_string(range.max) + ")";
    }
    // Captured by value in the callback below: the index belongs to this turn of the loop, while
    // the callback runs later, when the app parses.
    const size_t k = indexOf(setting);
    app->add_option_function<std::string>(
           std::string(setting.names().option), [&o, k](const std::string& v) { o.axes[k] = v; },
           description + ", " + std::string(setting.name()))
        ->type_name("LIST");
  }
  app->add_option_function<uint64_t>(
         "--sessions", [&o](uint64_t v) { o.sessions = v; },
         "K random sessions of the fair wheel instead of files")
      ->type_name("K")
      ->check(CLI::Range(uint64_t{1}, kMaxSessionsInAll));
  app->add_option_function<uint64_t>(
         "--spins", [&o](uint64_t v) { o.spins = v; }, "M spins in each random session")
      ->type_name("M")
      ->check(CLI::Range(uint64_t{0}, session::kMaxRandomSpins));
  // The range is left to checkSessionSpins, since the upper bound depends on the spins of the
  // inputs, which are not known yet.
  app->add_option_function<uint64_t>(
         "--session-spins", [&o](uint64_t v) { o.sessionSpins = v; },
         "play sessions of N spins cut from each FILE or random session (see below)")
      ->type_name("N");
  app->add_flag("--skip-bad-lines", o.skipBadLines,
                "pass over the lines of a FILE that are not events (see below)");
  app->add_option_function<uint64_t>(
         "--wheel-seed", [&o](uint64_t v) { o.wheelSeed = v; },
         "S, the seed the sessions' seeds are drawn from (default 0)")
      ->type_name("S");
  app->add_option_function<uint64_t>(
         "--seed-of", [&o](uint64_t v) { o.seedOf = v; },
         "print how to replay random session k alone with kelvora-replay, and stop")
      ->type_name("k")
      ->check(CLI::Range(uint64_t{1}, std::numeric_limits<uint64_t>::max()));
  app->add_option_function<int64_t>(
         "--start-time", [&o](int64_t v) { o.startSeconds = v; },
         "start every session at T seconds since 1970 (default: now)")
      ->type_name("T")
      ->check(CLI::Range(int64_t{0}, session::kMaxStartSeconds));
  app->add_option("--pause", o.pauseMs, "ms from one event's end to the next (default 1000)")
      ->type_name("MS")
      ->check(CLI::Range(int64_t{0}, session::kMaxPauseMs));
  app->add_option("--sort", o.sort, "sort the table by FIELD (default net_per_unit_staked)")
      ->type_name("FIELD");
  app->add_option_function<std::string>(
         "--holdout", [&o](const std::string& v) { o.holdout = v; },
         "rank the settings on the first FRACTION of the sessions and show each one's figures "
         "on the others beside")
      ->type_name("FRACTION");
  app->add_option_function<std::string>(
         "--columns", [&o](const std::string& v) { o.columns = v; },
         "the table's figures: all, or names separated by commas (default: those that fit in " +
             std::to_string(kTableWidth) + " columns)")
      ->type_name("LIST");
  app->add_option_function<std::string>(
         "--csv", [&o](const std::string& v) { o.csv = v; }, "write every figure as CSV")
      ->type_name("FILE");
  app->add_option_function<std::string>(
         "--jsonl", [&o](const std::string& v) { o.jsonl = v; },
         "write every figure as one JSON object a setting")
      ->type_name("FILE");
  app->add_option_function<std::string>(
         "--plot", [&o](const std::string& v) { o.plot = v; },
         "draw each setting's interval and spread of net results as SVG")
      ->type_name("FILE.svg");
  app->add_option("--jobs", o.jobs, "sessions played at once (default: the machine's cores)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxJobs));
  app->add_option_function<std::string>(
         "--shard", [&o](const std::string& v) { o.shard = v; },
         "play only the I-th of N equal slices of the sessions")
      ->type_name("I/N");
  app->add_option_function<std::string>(
         "--part", [&o](const std::string& v) { o.part = v; },
         "with --shard: write the slice's figures to FILE")
      ->type_name("FILE");
  app->add_flag("--merge", o.merge, "the FILEs are parts written by --shard: report the whole run");
  app->add_flag("--version", o.version, "print the version and the licence");
  app->add_flag("--bash-completion", o.bashCompletion,
                "print the script that completes these options in bash");
  app->footer(figuresHelp(engine));
  return app;
}

// The values the shell offers for an option: "all" and the items or 0 and 1
// of a drop-down's or a check box's axis, the fields of --sort.
std::vector<std::string> choicesOf(std::string_view option, const Engine& engine) {
  if (option == "--sort") return fieldNames();
  if (option == "--columns") {
    std::vector<std::string> names = tableColumnNames(true, true);
    names.insert(names.begin(), "all");
    return names;
  }
  // Finds the setting that the option belongs to and offers "all" first, then 0 and 1 for a check
  // box, the indexes of a drop-down read by index, or the texts of one read by text.
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    if (option != kPlayerSettings[k].names().option) continue;
    const PlayerSetting& setting = kPlayerSettings[k];
    std::vector<std::string> choices{"all"};
    if (setting.form() == ValueForm::Flag) choices.insert(choices.end(), {"0", "1"});
    const std::vector<std::string>& items = setting.items(engine);
    for (size_t i = 0; i < items.size(); ++i)
      choices.push_back(setting.form() == ValueForm::ItemIndex ? std::to_string(i) : items[i]);
    // A list with nothing but "all" belongs to a setting with neither items nor a flag, such as a
    // plain number; the shell is offered nothing for it.
    return choices.size() > 1 ? choices : std::vector<std::string>{};
  }
  return {};
}

// Every option the command line takes, for the shell's completion.
std::vector<cli::CompletedOption> completedOptions(const CLI::App& app, const Engine& engine) {
  return cli::completedOptions(
      app, [&engine](std::string_view name) { return choicesOf(name, engine); });
}

// Throws SweepError("--session-spins N: ...") for a cut that leaves a file or
// a random session without a whole session.
void checkSessionSpins(uint64_t spins, const Inputs& inputs) {
  const std::string option = "--session-spins " + std::to_string(spins);
  if (spins == 0) throw SweepError(option + ": a session needs at least one spin");
  // All random sessions have the same length, so one comparison answers for them all: with --spins
  // 80, --session-spins 100 is refused, while 80 leaves one session in each. Files differ in
  // length and are looked at one by one below.
  if (inputs.random()) {
    if (spins > inputs.spins)
      throw SweepError(option + ": more than the " + std::to_string(inputs.spins) +
                       " spins of a random session (--spins)");
    return;
  }
  for (size_t k = 0; k < inputs.scripts.size(); ++k)
    if (static_cast<int64_t>(spins) > inputs.scripts[k].spins())
      throw SweepError(option + ": more than the " + std::to_string(inputs.scripts[k].spins()) +
                       " spins of " + session::excerpt(inputs.paths[k]));
}

// Throws SweepError for options that do not go together.
void checkCombination(const Options& o) {
  auto refuse = [](const std::string& message) { throw SweepError(message); };
  // --merge is settled first and returns. The sessions and the grid come from the parts, so the
  // options that choose them are refused, and the checks further down, which ask for something to
  // play, do not apply.
  if (o.merge) {
    if (o.sessions || o.spins || o.wheelSeed || o.startSeconds || o.shard || o.part || o.seedOf ||
        o.sessionSpins || o.skipBadLines)
      refuse(
          "--merge takes the parts and the report options only (--csv, --jsonl, --plot, --sort, "
          "--holdout, --columns)");
    for (size_t k = 0; k < kPlayerSettings.size(); ++k)
      if (o.axes[k])
        refuse("--merge takes the grid from the parts, not " +
               std::string(kPlayerSettings[k].names().option));
    if (o.files.empty()) refuse("--merge needs the part files");
    return;
  }
  // --seed-of only prints a command, so it needs neither files nor --sessions, and --spins or
  // --wheel-seed may stand without them.
  if (o.seedOf) return;
  if (o.sessions && !o.files.empty()) refuse("give files or --sessions, not both");
  if (!o.sessions && o.files.empty())
    refuse("nothing to play: give files, or --sessions K --spins M");
  if (o.sessions && !o.spins) refuse("--sessions needs --spins");
  if (!o.sessions && o.spins) refuse("--spins goes with --sessions");
  if (!o.sessions && o.wheelSeed) refuse("--wheel-seed goes with --sessions");
  if (o.shard.has_value() != o.part.has_value()) refuse("--shard and --part go together");
  // A shard plays only a slice of the sessions, so its figures need not be complete for any
  // setting; the outputs that need them all wait for --merge. The start time must be given because
  // its default is the present second, which differs between shards started at different moments.
  if (o.shard) {
    if (o.csv || o.jsonl || o.plot || o.holdout || o.columns)
      refuse(
          "a shard writes its part only; --csv, --jsonl, --plot, --holdout and --columns go "
          "with --merge");
    if (!o.startSeconds)
      refuse("--shard needs --start-time, so that every shard plays the same clock");
  }
}

// "I/N" with 1 <= I <= N.
std::pair<uint64_t, uint64_t> parseShard(const std::string& text) {
  // With no slash both numbers stay empty, and the one test below refuses that together with
  // numbers out of order or range: "3", "0/4" and "5/4" all give the same message. Only the first
  // slash divides, so what follows it must be a number as a whole.
  const size_t slash = text.find('/');
  std::optional<uint64_t> i, n;
  if (slash != std::string::npos) {
    i = parseWholeNumber(std::string_view(text).substr(0, slash), 1'000'000);
    n = parseWholeNumber(std::string_view(text).substr(slash + 1), 1'000'000);
  }
  if (!i || !n || *i < 1 || *i > *n)
    throw SweepError("--shard takes I/N with 1 <= I <= N <= 1000000, not \"" +
                     session::excerpt(text) + "\"");
  return {*i, *n};
}

// Runs a step of the save of `path`; its failure is WriteFailed.
template <typename Step>
auto guarded(const std::string& path, Step step) {
  // The disk steps of the outputs go through here, so that a FileError leaves as WriteFailed and
  // ends in exit status 1 instead of 2. What `step` returns is passed on, be it a value or
  // nothing.
  try {
    return step();
  } catch (const FileError& e) {
    throw WriteFailed{"cannot write " + session::excerpt(path) + ": " + e.cause()};
  }
}

// The files a run writes: its part, or the report's CSV, JSONL and chart.
// Each is checked and its new file made before the work starts, so that a
// path that cannot be written is known at once; the old files stay as they
// were until the work is done and every new one is whole.
class RunFiles {
 public:
  // Keeps a reference to `disk`, which must outlive this object. open() has to come first, as
  // wants(), write() and commit() work on the list that it fills.
  explicit RunFiles(FileSystem& disk) : disk_(disk) {}

  // The outputs the options name. Two that name one file, or one that names
  // an input, are refused (SweepError); a path that cannot be written is
  // WriteFailed.
  void open(const Options& o, const std::vector<std::string>& inputs) {
    // The outputs are gone through twice: first to find conflicts among all of them, then to make
    // the new files. A clash between the last option and the first is thus found before any file
    // is made.
    std::vector<std::pair<std::string_view, const std::optional<std::string>*>> named = {
        {"--part", &o.part}, {"--csv", &o.csv}, {"--jsonl", &o.jsonl}, {"--plot", &o.plot}};
    std::vector<std::pair<std::string_view, SaveTarget>> targets;
    for (const auto& [option, given] : named) {
      if (!*given) continue;
      const std::string& path = **given;
      // Files are compared by the target found for a path, not by the text of the path. The same
      // lookup is used for the inputs in sameFile().
      const SaveTarget target = guarded(path, [&] { return findSaveTarget(path, disk_); });
      for (const auto& [other, seen] : targets)
        if (seen == target)
          throw SweepError(std::string(other) + " and " + std::string(option) +
                           " name the same file, " + session::excerpt(path));
      for (const std::string& input : inputs)
        if (sameFile(input, target))
          throw SweepError(std::string(option) + " names an input, " + session::excerpt(path));
      targets.emplace_back(option, target);
    }
    for (const auto& [option, path] : named) {
      if (!*path) continue;
      const std::string& chosen = **path;
      files_.push_back({option, chosen, guarded(chosen, [&] {
                          return std::make_unique<FileSave>(chosen, disk_);
                        })});
    }
  }

  bool wants(std::string_view option) const {
    return std::any_of(files_.begin(), files_.end(),
                       [option](const Output& file) { return file.option == option; });
  }
  // May be called many times for one output: a shard hands over its part in pieces. An option that
  // was not opened is passed over without an error.
  void write(std::string_view option, std::string_view text) {
    for (Output& file : files_)
      if (file.option == option) guarded(file.path, [&] { file.save->write(text); });
  }
  // Gives every file its name; nothing is left to undo after the first.
  void commit() {
    // The last look for a signal comes before the first file takes its name, so that a stop asked
    // for during the writing still ends with the old files in place.
    if (const int signal = stopRequested()) throw Interrupted{signal};
    for (Output& file : files_) guarded(file.path, [&] { file.save->commit(); });
  }

 private:
  struct Output {
    std::string_view option;
    std::string path;
    std::unique_ptr<FileSave> save;
  };

  bool sameFile(const std::string& input, const SaveTarget& target) {
    try {
      return findSaveTarget(input, disk_) == target;
    } catch (const FileError&) {
      return false;  // no regular file: never a file the sweep writes
    }
  }

  FileSystem& disk_;
  std::vector<Output> files_;
};

// Writes the report on standard output; false, with the reason on `err`, when
// it could not be written.
bool writeOut(std::ostream& out, std::ostream& err, const std::string& text) {
  // Cleared first, so that an old error is not given as the reason. The flush brings out a failure
  // that buffering would hide until later, and errno is kept in `error` before writing to `err`
  // can change it.
  errno = 0;
  out << text;
  out.flush();
  if (out) return true;
  const int error = errno;
  err << kProgram << "cannot write standard output"
      << (error != 0 ? std::string(": ") + std::strerror(error) : "") << '\n';
  return false;
}

// The bar on standard error: settings and sessions done, and the time left.
class Progress {
 public:
  Progress(std::ostream& err, bool on, uint64_t tasks, uint64_t sessions)
      : err_(err), on_(on), tasks_(tasks), sessions_(sessions) {}
  ~Progress() {
    // Goes back to the start of the line and clears it. When an exception ends the run, the bar is
    // destroyed before the handler in runSweep writes its message, which then starts on an empty
    // line.
    if (drawn_) err_ << "\r\033[K" << std::flush;
  }

  void done(uint64_t count) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most once in 200 ms, as short sessions may finish far faster than that. The first
    // call and the last task are drawn regardless.
    if (drawn_ && now - last_ < std::chrono::milliseconds(200) && count != tasks_) return;
    last_ = now;
    drawn_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Takes the rest to go at the pace so far: 100 of 400 tasks in 30 s leave 300, so 30 * 300 /
    // 100 = 90 s, shown as 1:30. A count of 0 is taken as 1 to keep the division defined.
    const auto left = static_cast<int64_t>(elapsed * static_cast<double>(tasks_ - count) /
                                           static_cast<double>(std::max<uint64_t>(count, 1)));
    constexpr int kWidth = 24;
    // At 100 of 400 tasks 24 * 100 / 400 = 6 marks are filled. The precisions below cut the two
    // literals to 6 and 18 characters, so the literals must be at least kWidth long.
    const auto filled = static_cast<int>(kWidth * count / std::max<uint64_t>(tasks_, 1));
    char line[160];
    // One setting takes `sessions_` tasks, so with 100 sessions each, 250 tasks count as 2
    // settings. The escape at the end clears what a longer line drawn before would leave behind.
    std::snprintf(line, sizeof line,
                  "\r[%.*s%.*s] settings %llu/%llu, sessions %llu/%llu, %lld:%02lld left\033[K",
                  filled, "########################", kWidth - filled, "------------------------",
                  static_cast<unsigned long long>(count / sessions_),
                  static_cast<unsigned long long>(tasks_ / sessions_),
                  static_cast<unsigned long long>(count), static_cast<unsigned long long>(tasks_),
                  static_cast<long long>(left / 60), static_cast<long long>(left % 60));
    err_ << line << std::flush;
  }

 private:
  std::ostream& err_;
  bool on_;
  uint64_t tasks_, sessions_;
  bool drawn_ = false;
  // Measured from the making of the bar, on a clock that does not go back, so a change of the
  // system's time leaves the estimate alone.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now(), last_{};
};

// Why a setting's sessions cannot be added up.
constexpr const char* kSumsOverflow =
    "a setting's sessions add up past the 64-bit range (spins, live bets, staked or net)";

// The report's files, in the order of the options.
void writeReport(RunFiles& files, const Report& report) {
  // All texts are written before the one commit at the end, so a failure while any of them is
  // being written comes before an old file is replaced.
  if (files.wants("--csv")) files.write("--csv", csvText(report));
  if (files.wants("--jsonl")) files.write("--jsonl", jsonlText(report));
  if (files.wants("--plot")) files.write("--plot", svgText(report));
  files.commit();
}

// The sessions of every setting gathered in their order: with --holdout, the
// ranked ones apart from those held out.
class Tally {
 public:
  // `all_` has one accumulator a setting, or two with a holdout: the ranked one and, right after
  // it, the one held out. Its size is worked out from `parts_`, which must therefore stay declared
  // before it, as members are set up in the order of their declaration.
  Tally(size_t settings, uint64_t sessions, std::optional<HoldoutCut> holdout)
      : sessions_(sessions), holdout_(holdout), parts_(holdout ? 2 : 1), all_(settings * parts_) {}

  // False when the setting's sums would pass their range.
  [[nodiscard]] bool add(uint64_t task, const SessionFigures& figures) {
    // Tasks count through the sessions of setting 0, then those of setting 1, and so on. With 10
    // sessions of which 7 are ranked, task 38 is session 8 of setting 3; 8 >= 7, so it is held out
    // and goes to accumulator 3 * 2 + 1 = 7.
    const auto setting = static_cast<size_t>(task / sessions_);
    const bool heldOut = holdout_ && task % sessions_ >= holdout_->ranked;
    return all_[setting * parts_ + (heldOut ? 1 : 0)].add(figures);
  }

  Report report(const Grid& grid, const Options& o, const std::string& heading,
                std::vector<std::string> columns) {
    std::vector<Row> rows;
    rows.reserve(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
      Row row{i, all_[i * parts_].finish(), std::nullopt};
      if (holdout_) row.heldOut = all_[i * parts_ + 1].finish();
      rows.push_back(std::move(row));
    }
    return makeReport(grid, std::move(rows), o.sort, heading, holdout_, std::move(columns));
  }

 private:
  uint64_t sessions_;
  std::optional<HoldoutCut> holdout_;
  size_t parts_;
  std::vector<SettingAccumulator> all_;
};

// The report options read against the run's sessions (SweepError).
std::optional<HoldoutCut> holdoutOf(const Options& o, uint64_t sessions) {
  // Called in runSweep before anything is played, and in merge() before the records are read, so
  // that a bad fraction is refused before the long work.
  if (!o.holdout) return std::nullopt;
  return cutSessions(*o.holdout, sessions);
}
std::vector<std::string> columnsOf(const Options& o, const Grid& grid) {
  return o.columns ? parseColumns(*o.columns, o.holdout.has_value(), grid.money())
                   : std::vector<std::string>{};
}

int merge(const Options& o, std::ostream& out, std::ostream& err, const Engine& engine,
          FileSystem& disk) {
  // One part file, its stream left open behind the header. `in` reads through `file`, so `file` is
  // declared first and destroyed last. Both are held by pointer, so that the address `in` keeps
  // stays good when the vector moves its elements.
  struct Part {
    std::string path;
    std::unique_ptr<FileInput> file;
    std::unique_ptr<std::istream> in;
    PartHeader header;
  };
  std::vector<Part> parts;
  // All the headers are read and compared before any record, so a part of another run is refused
  // without reading through the others.
  for (const std::string& path : o.files) {
    auto file = std::make_unique<FileInput>(path, disk);
    if (file->openError() != 0)
      throw SweepError("cannot read " + session::excerpt(path) + ": " +
                       std::strerror(file->openError()));
    auto in = std::make_unique<std::istream>(file.get());
    PartHeader header = readPartHeader(*in, path);
    parts.push_back({path, std::move(file), std::move(in), std::move(header)});
  }
  // The vector is complete here and must not grow again: `first` and the pointers in `byShard`
  // would dangle.
  const Part& first = parts.front();
  const std::string run = first.header.run.dump();
  // Ordered by shard number, so the records are gathered in that order however the parts are
  // listed on the command line.
  std::map<uint64_t, const Part*> byShard;
  for (const Part& part : parts) {
    const Slice& slice = part.header.slice;
    const std::string place = session::excerpt(part.path) + ": shard " +
                              std::to_string(slice.shard) + "/" + std::to_string(slice.shards);
    if (part.header.version != first.header.version)
      throw SweepError(place + " was written by kelvora-sweep " +
                       session::excerpt(part.header.version) + ", " + session::excerpt(first.path) +
                       " by " + session::excerpt(first.header.version) +
                       ": the parts of a run come from one version");
    if (part.header.run.dump() != run)
      throw SweepError(place + " is of another run than " + session::excerpt(first.path));
    if (slice.shards != first.header.slice.shards)
      throw SweepError(place + " is one of " + std::to_string(slice.shards) + " shards, " +
                       session::excerpt(first.path) + " one of " +
                       std::to_string(first.header.slice.shards));
    if (!byShard.emplace(slice.shard, &part).second)
      throw SweepError(place + " is given twice (also " +
                       session::excerpt(byShard[slice.shard]->path) + ")");
  }
  const uint64_t shards = first.header.slice.shards;
  // Parts given twice were refused above; this finds the gaps, and the message names the lowest
  // missing shard.
  for (uint64_t i = 1; i <= shards; ++i)
    if (!byShard.count(i))
      throw SweepError("shard " + std::to_string(i) + "/" + std::to_string(shards) +
                       " is missing from the parts given");

  const RunDescription& description = first.header.description;
  // An optional, so that the grid can be made inside the try and used after it. An error in the
  // values read from the header is reported with the path of the part they came from.
  std::optional<Grid> grid;
  try {
    grid = Grid::fromValues(description.grid, engine);
  } catch (const SweepError& e) {
    throw SweepError(session::excerpt(first.path) + ": line 1: \"run.grid\": " + e.what());
  }
  const uint64_t sessions = description.sessions();
  if (grid->size() * sessions > kMaxSessionsInAll)
    throw SweepError(session::excerpt(first.path) + ": line 1: a run of " +
                     std::to_string(grid->size() * sessions) +
                     " sessions in all; a sweep plays at most " +
                     std::to_string(kMaxSessionsInAll));
  const uint64_t tasks = grid->size() * sessions;
  const std::optional<HoldoutCut> holdout = holdoutOf(o, sessions);
  const std::vector<std::string> columns = columnsOf(o, *grid);
  Tally settings(grid->size(), sessions, holdout);
  for (const auto& [shard, shardPart] : byShard) {
    // Before C++20 a lambda cannot capture a structured binding, so the pointer gets a plain name
    // for the callback below.
    const Part* part = shardPart;
    // The slice is worked out again from the shard's number and must match the one in the header.
    // With each shard present once, the parts then cover the tasks just as sliceOf divides them.
    const Slice expected = sliceOf(shard, shards, tasks);
    const Slice& slice = part->header.slice;
    if (slice.first != expected.first || slice.end != expected.end)
      throw SweepError(session::excerpt(part->path) +
                       ": line 1: a slice that is not its shard's part of the run");
    readPartRecords(*part->in, part->path, slice, part->header.description.money(),
                    [&](uint64_t task, const SessionFigures& f, uint64_t line) {
                      // add() only answers false, as it does not know where the figures come from;
                      // here the path and the line are at hand for the message.
                      if (!settings.add(task, f))
                        throw SweepError(session::excerpt(part->path) + ": line " +
                                         std::to_string(line) + ": " + kSumsOverflow);
                    });
  }
  const Report report = settings.report(*grid, o, description.heading(grid->size()), columns);
  // Made only after the records were added up, so a refused part ends the merge before an output
  // is opened. The parts are passed as the inputs, so an output that names one of them is refused.
  RunFiles files(disk);
  files.open(o, o.files);
  writeReport(files, report);
  return writeOut(out, err, tableText(report)) ? kDone : kWriteFailed;
}

}  // namespace

std::vector<cli::CompletedOption> completedOptions() {
  Options o;
  const std::unique_ptr<CLI::App> app = makeApp(o, engineAtStart());
  return completedOptions(*app, engineAtStart());
}

// Works in two stages with handlers of their own: first the command line, whose errors point to
// --help, then the work itself, whose errors do not. Each exception caught becomes a message on
// `err` and an exit status: 2 for a refusal, 1 for a failed write, 128 and more for a signal.
int runSweep(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             int64_t nowSeconds, bool progress, FileSystem& disk) {
  const Engine& engine = engineAtStart();
  Options o;
  // hardware_concurrency() gives 0 when the number is not known; the clamp makes that 1. It is set
  // before the parse, which replaces it if --jobs is given.
  o.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
  const std::unique_ptr<CLI::App> app = makeApp(o, engine);
  try {
    // CLI11 takes the arguments in a vector from its back, so they are put in reverse order first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app->parse(reversed);
    // The flags that only print something are answered before the checks below, so --help works
    // even beside options that do not go together.
    if (o.help) {
      out << app->help();
      return kDone;
    }
    if (o.version) {
      out << kelvora::session::versionText("kelvora-sweep");
      return kDone;
    }
    if (o.bashCompletion) {
      out << cli::bashCompletion("kelvora-sweep", completedOptions(*app, engine));
      return kDone;
    }
    // Asked here so that a mistyped field is refused at once and not after a long run, when the
    // report is to be sorted.
    if (!isField(o.sort))
      throw SweepError("--sort takes a figure's or a setting's name, not \"" +
                       session::excerpt(o.sort) + "\"");
    checkCombination(o);
  } catch (const CLI::ParseError& e) {
    err << kProgram << e.what() << "\nTry 'kelvora-sweep --help'.\n";
    return kRefused;
  } catch (const SweepError& e) {
    err << kProgram << e.what() << "\nTry 'kelvora-sweep --help'.\n";
    return kRefused;
  }

  try {
    if (o.seedOf) {
      // Prints the letter M where --spins was not given, for the user to fill in. The seed follows
      // from S and k alone, with S as 0 by default, so nothing has to be played.
      out << "kelvora-replay --random " << (o.spins ? std::to_string(*o.spins) : "M")
          << " --wheel-seed " << session::sessionSeed(o.wheelSeed.value_or(0), *o.seedOf);
      if (o.startSeconds) out << " --start-time " << *o.startSeconds;
      if (o.pauseMs != 1000) out << " --pause " << o.pauseMs;
      for (size_t k = 0; k < 5; ++k)
        if (o.axes[k]) out << ' ' << kPlayerSettings[k].names().option << ' ' << *o.axes[k];
      out << '\n';
      return kDone;
    }
    if (o.merge) return merge(o, out, err, engine, disk);

    const Grid grid = Grid::parse(o.axes, engine);
    const int64_t startSeconds = o.startSeconds.value_or(nowSeconds);
    const int64_t startMs = startSeconds * 1000;
    Inputs inputs;
    RunDescription run;
    run.grid = grid.values();
    if (o.sessions) {
      inputs.randomSessions = *o.sessions;
      inputs.spins = *o.spins;
      inputs.wheelSeed = o.wheelSeed.value_or(0);
      session::checkRandomTimeline(inputs.spins, startMs, o.pauseMs, "--spins");
      run.random = RunDescription::Random{inputs.randomSessions, inputs.spins, inputs.wheelSeed};
    } else {
      for (const std::string& path : o.files) {
        std::string text;
        try {
          text = session::readScriptFile(path, disk);
        } catch (const session::CannotRead& e) {
          throw SweepError(e.what());
        }
        // Hash and size are taken before the text is moved into parseScript, after which `text`
        // can no longer be relied on.
        const uint64_t hash = session::fnv1a<uint64_t>(text);
        const size_t size = text.size();
        try {
          inputs.scripts.push_back(session::parseScript(
              std::move(text), engine,
              o.skipBadLines ? session::BadLines::Skip : session::BadLines::Stop));
          session::checkTimeline(inputs.scripts.back(), startMs, o.pauseMs);
        } catch (const session::ScriptError& e) {
          throw SweepError(session::excerpt(path) + ": " + e.what());
        }
        inputs.paths.push_back(path);
        // Size and hash go into the run's description beside the path, so that files of the same
        // name with other contents can be told apart when parts are compared.
        run.files.push_back({path, size, hash});
      }
    }
    if (o.sessionSpins) checkSessionSpins(*o.sessionSpins, inputs);
    // Counts the sessions without cutting them yet, so a sweep over the limit is refused before
    // that work: 50 settings on 200 sessions make 10000 sessions in all.
    const uint64_t sessions =
        o.sessionSpins ? inputs.sessionsCut(*o.sessionSpins) : inputs.sessions();
    if (grid.size() * sessions > kMaxSessionsInAll)
      throw SweepError(
          "the grid's " + std::to_string(grid.size()) + " settings on " + std::to_string(sessions) +
          " sessions make " + std::to_string(grid.size() * sessions) +
          " sessions in all; a sweep plays at most " + std::to_string(kMaxSessionsInAll));
    if (o.sessionSpins) {
      inputs.cut(*o.sessionSpins);
      run.cut = RunDescription::Cut{*o.sessionSpins, inputs.sessions()};
    }
    // Held back until the checks above have passed, so that a sweep they refuse prints its refusal
    // alone.
    for (size_t k = 0; k < inputs.scripts.size(); ++k)
      if (const std::string skipped = inputs.scripts[k].skippedNotice(); !skipped.empty())
        err << kProgram << session::excerpt(inputs.paths[k]) << ": " << skipped << '\n';
    run.startSeconds = startSeconds;
    run.pauseMs = o.pauseMs;
    const Plan plan{grid, inputs, startMs, o.pauseMs};
    const std::optional<HoldoutCut> holdout = holdoutOf(o, plan.sessions());
    const std::vector<std::string> columns = columnsOf(o, grid);
    // Without --shard the whole sweep is one slice, shard 1 of 1, from task 0 up to but not
    // including the number of tasks.
    Slice slice{1, 1, 0, plan.tasks()};
    if (o.shard) {
      const auto [shard, shards] = parseShard(*o.shard);
      slice = sliceOf(shard, shards, plan.tasks());
    }

    // From here on the input is sound: the files are made.
    RunFiles files(disk);
    files.open(o, o.files);
    Progress bar(err, progress, slice.end - slice.first, plan.sessions());
    if (o.part) {
      std::string buffer = partHeader(run, slice);
      const bool money = run.money();  // the same for every session: asked once
      playTasks(plan, slice.first, slice.end, o.jobs,
                [&](uint64_t task, const SessionFigures& figures) {
                  appendSessionRecord(buffer, task, figures, money);
                  // Hands the text over in pieces of about 64 KiB (1 << 16 = 65536 bytes), so that
                  // a large shard does not pile up in memory. What is left over is written after
                  // the last task.
                  if (buffer.size() >= 1 << 16) {
                    files.write("--part", buffer);
                    buffer.clear();
                  }
                  // Task numbers count over the whole sweep, the bar over the slice: in a slice
                  // that starts at 100, task 149 makes 50 done. This relies on the tasks being
                  // handed over in rising order.
                  bar.done(task + 1 - slice.first);
                });
      files.write("--part", buffer);
      files.commit();
      return kDone;
    }
    Tally settings(grid.size(), plan.sessions(), holdout);
    playTasks(plan, 0, plan.tasks(), o.jobs, [&](uint64_t task, const SessionFigures& figures) {
      if (!settings.add(task, figures)) throw SweepError(kSumsOverflow);
      bar.done(task + 1);
    });
    // A run cut short by a signal may have added up only some of its sessions, so its sums must
    // not become a report.
    if (const int signal = stopRequested()) throw Interrupted{signal};
    const Report report = settings.report(grid, o, run.heading(grid.size()), columns);
    writeReport(files, report);
    return writeOut(out, err, tableText(report)) ? kDone : kWriteFailed;
  } catch (const SweepError& e) {
    err << kProgram << e.what() << '\n';
    return kRefused;
  } catch (const session::ScriptError& e) {
    err << kProgram << e.what() << '\n';
    return kRefused;
  } catch (const WriteFailed& e) {
    err << kProgram << e.message << '\n';
    return kWriteFailed;
  } catch (const Interrupted& stop) {
    err << kProgram << "interrupted (" << ::strsignal(stop.signal) << ")"
        << "; every file is as it was\n";
    // SIGINT has the number 2 and so gives 130.
    return kInterrupted + stop.signal;
  }
}

}  // namespace kelvora::sweep
