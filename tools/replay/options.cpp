// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <memory>

#include "engine/convert.h"
#include "engine/engine.h"
#include "session/excerpt.h"
#include "session/fair_wheel.h"
#include "session/script.h"
#include "session/script_text.h"

namespace kelvora::replay {

using cli::CompletedOption;
using session::excerpt;
using session::kMaxPauseMs;
using session::kMaxRandomSpins;
using session::kMaxScriptBytes;
using session::kMaxStartSeconds;
using session::parseSettingValue;
using session::ScriptError;

namespace {

// The groups of the help: the options, and the settings at the start.
constexpr const char* kOptionsGroup = "Options";
// The text serves as the key as well as the heading: HelpLayout finds the options of a group by
// comparing it, so addOption has to be given this same constant.
constexpr const char* kSettingsGroup =
    "Settings, changed at the start time, before the first line, in this order";

// The optional is tested, not the number in it, so a value of 0 is accepted. Anything
// parseWholeNumber gives no value for ends in a UsageError that names the option and quotes the
// text.
uint64_t wholeNumber(std::string_view option, std::string_view text, uint64_t max) {
  if (const std::optional<uint64_t> value = parseWholeNumber(text, max)) return *value;
  throw UsageError(std::string(option) + " takes a whole number from 0 to " + std::to_string(max) +
                   ", not \"" + excerpt(text) + "\"");
}

// The type of `max` picks between the two overloads. Here `max` must not be negative, or the cast
// would turn it into a huge limit; the result is at most `max`, so it fits when cast back. Casting
// `max` is also what makes the inner call reach the unsigned overload instead of this one again.
int64_t wholeNumber(std::string_view option, std::string_view text, int64_t max) {
  return static_cast<int64_t>(wholeNumber(option, text, static_cast<uint64_t>(max)));
}

// Both ends are included, and they are read from the engine passed in, so the help follows the
// engine's limits without numbers repeated here.
std::string rangeOf(const PlayerSetting& setting, const Engine& engine) {
  const SettingRange range = setting.range(engine);
  return std::to_string(range.min) + " to " + std::to_string(range.max);
}

std::string itemsOf(const PlayerSetting& setting, const Engine& engine) {
  std::string out;
  // The bar goes before every item but the first, as in "a|b|c"; a setting with no items gives an
  // empty string.
  for (const std::string& item : setting.items(engine)) out += (out.empty() ? "" : "|") + item;
  return out;
}

// A setting option's line in the help: the control and the values it takes.
std::string settingDescription(const PlayerSetting& setting, const Engine& engine) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of + in Release.
  std::string values(setting.name());
  // The tests below exclude one another, since a setting has one form, and what they append
  // follows the control's name. A form that none of them names would show the name alone.
  if (setting.form() == ValueForm::ItemIndex)
    values.append(" item ").append(rangeOf(setting, engine));
  if (setting.form() == ValueForm::ItemText) values.append(" ").append(itemsOf(setting, engine));
  if (setting.form() == ValueForm::Number) values.append(" ").append(rangeOf(setting, engine));
  if (setting.form() == ValueForm::Flag) values.append(" 0 or 1");
  // Only the upper end comes from the range; the lower end is written out as 1, as it is for the
  // amounts in the description.
  if (setting.form() == ValueForm::Amount)
    values.append(" 1 to ").append(std::to_string(setting.range(engine).max));
  return values;
}

// Ranges and items come from `engine`, but the control names are spelled out and each findSetting
// result is dereferenced at once. A name used here therefore has to exist in the table of
// settings: renaming one there means changing it here too. The script limit is shifted by 20 bits
// to turn bytes into whole MiB.
std::string description(const Engine& engine) {
  return R"(Usage: kelvora-replay [OPTION]... SCRIPT
  or:  kelvora-replay [OPTION]... --random N [--wheel-seed S]
Replays a session on the Kelvora engine with no window, on virtual time, and
reports what the program did: its proposals, bets and balances.

SCRIPT is a file (- for standard input) with one event a line; a numbers log
saved by the window is a script. Lines end in CR LF or LF; a UTF-8
byte-order mark at the start is passed over; blank lines and lines starting
with # are skipped; spaces around a line are ignored. The first bad line
stops the run with its line number (see --skip-bad-lines). A
script may hold at most )" +
         std::to_string(kMaxScriptBytes >> 20) + R"( MiB.
  N                  a click on the cell of N (0 to 36; "07" is 7); a line
                     may hold several numbers, separated by commas,
                     semicolons, spaces or tabs ("17, 0, 36", "17;0;36"
                     or "17 0 36"), as other trackers export them
  undo               a click on Undo
  redo               a click on Redo: the spin just taken back, brought again
  reset              a click on Reset (Reset_Bets)
  save PATH          the numbers log export, PATH chosen in the save dialog:
                     a path below the folder saves go to (see --save-dir),
                     never absolute, never with "..", and never through a
                     symbolic link that leads out of that folder
  set CONTROL VALUE  the user changes a setting:
                       Game_Mode )" +
         rangeOf(*findSetting("Game_Mode"), engine) + ", Betting_System " +
         itemsOf(*findSetting("Betting_System"), engine) + ",\n                       SafeLevel " +
         rangeOf(*findSetting("SafeLevel"), engine) + ", Fixed_Matrix 0|1, Initial_Bet " +
         rangeOf(*findSetting("Initial_Bet"), engine) +
         R"(,
                       Mode3_Reset and Progression an item text,
                       Increase_Till )" +
         rangeOf(*findSetting("Increase_Till"), engine) +
         ",\n                       Sequential_Losses and Sequential_Wins " +
         rangeOf(*findSetting("Sequential_Wins"), engine) +
         ",\n                       Bankroll, Stop_Loss, Take_Profit and Table_Max an amount"
         "\n                       1 to " +
         std::to_string(findSetting("Bankroll")->range(engine).max) +
         ",\n                       At_Max " + itemsOf(*findSetting("At_Max"), engine) + R"(
  wait MS            MS milliseconds of virtual time pass
Events act as the user's hand: a click on a hidden or disabled control, a
change of a disabled control, or a set to the value already held does
nothing. A bad line stops the program before any event runs, with
"line K: ..." on standard error, exit status 2 and nothing written.

Time: virtual time starts at the start time; the first event happens then,
each later one PAUSE ms after the previous one was done (a spin that starts
a lighting run is done at the tick that ends it; wait MS is done MS later).
A session whose events would run past the year 9999 (counting the start
time, the pauses and the waits) is refused like a bad line.

A session journal (a file whose first line starts "kelvora-journal", kept by
the window in $XDG_STATE_HOME/kelvora/sessions) is replayed with the times and
settings it holds: one record for each input, as the window's engine had it.
)";
}

std::string footer(const Engine& engine) {
  // "They" refers to the settings, whose group HelpLayout prints directly above the footer, so
  // this sentence depends on that order.
  std::string out =
      "They make no record and take no time. --mode and --system take an item's\n"
      "text too, in any letter case, or its first letters. The game modes:\n";
  const auto& modes = engine.Game_Mode.items();
  // The number printed is the item's position counted from 0, the same number completedOptions
  // offers for an option that takes an item index.
  for (size_t i = 0; i < modes.size(); ++i)
    out.append("  ").append(std::to_string(i)).append("  ").append(modes[i]).append("\n");
  // The wheel's bound in this text is 2^64 - 12, the largest multiple of 37 not above 2^64.
  // Dropping the 12 values from there up leaves each remainder 0 to 36 with equally many values.
  // The text is fixed, so a change to the wheel, the summary or the exit statuses has to be
  // carried over by hand.
  return out + R"(
The player's money (none of it set by default; amounts in the units of the
bet, as the net result counts them):
  --bankroll     what the player brought to the table; the session stops,
                 ruined, before a live bet that costs more than the bankroll
                 left (the bankroll plus the net result)
  --stop-loss    a loss at which the player stops: the session stops once the
                 net result is at or below minus this; at most the bankroll
  --take-profit  a gain at which the player stops: the session stops once the
                 net result is at or above this
  --table-max    the most the table takes on one number, at least the initial
                 bet; a progression whose next bet would pass it starts over
                 from its first row (--at-max start-over, the default) or
                 bets the maximum until it comes back below it (--at-max stay)
The summary then gives the limits, the bankroll left, the times a progression
came up against the table maximum, and at which spin the session stopped and
why; with --jsonl, a last record {"stop":{"line":L,"spin":K,"reason":R,
"net":N}}, R "take-profit", "stop-loss" or "ruin". A session journal is
replayed whole: the window lets the player play on past a stop.

The wheel: SplitMix64 over a 64-bit state s that starts at the seed; each
value is  s := s + 0x9E3779B97F4A7C15;  z := s;
          z := (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
          z := (z ^ (z >> 27)) * 0x94D049BB133111EB;  value := z ^ (z >> 31)
(all mod 2^64). A spin takes values until one is below 18446744073709551604
and is that value mod 37. The same seed gives the same spins everywhere.

The summary's net result counts what the bets would have won or lost: every
live bet costs its bet on each lit number and a hit returns 36 times the
bet; a spin taken back (undo) is not counted. The program's own balances
credit the hits, and debit the stakes only in "Sequential 3.2". A fair
wheel's hit rate is the numbers lit on each live bet out of 37, on average
(18/37 where 18 were lit). The summary starts with the start time it played
from (--start-time with it plays the run again), and gives the lowest net
result with the line (or spin) after which it first came, the deepest
drawdown (the most the net result fell below its highest point so far,
which starts at 0) and the highest stake on a spin (the most one live bet
put on the table: its bet on every lit number).

Exit status: 0 done; 1 a file could not be written: the chart, or a save
(a failed save is recorded, the run goes on, and standard error names it);
2 a bad command line or script, nothing written.
)";
}

// The help's layout: the description, the options and the settings, each
// option's text beside its name at column 21, then the footer.
class HelpLayout : public CLI::Formatter {
 public:
  HelpLayout() { column_width(21); }

  // Replaces CLI11's own arrangement, with the usage line already part of the description. The
  // name and the mode passed in are ignored. An option filed under any group but these two would
  // still parse, yet would not appear in the help.
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    // `group` is compared with the option's group as text, not as a pointer, because get_group
    // returns a std::string.
    const auto inGroup = [app](const char* group) {
      return app->get_options([group](const CLI::Option* o) { return o->get_group() == group; });
    };
    return app->get_description() + make_group(kOptionsGroup, false, inGroup(kOptionsGroup)) +
           make_group(kSettingsGroup, false, inGroup(kSettingsGroup)) + app->get_footer();
  }
  // "-h, --help".
  std::string make_option_name(const CLI::Option* option, bool) const override {
    // Each separator carries the dashes of the name after it: the first name gets only its dashes,
    // later ones a comma as well. Short names come first whatever order they were declared in.
    std::string names;
    for (const std::string& name : option->get_snames())
      names += (names.empty() ? "-" : ", -") + name;
    for (const std::string& name : option->get_lnames())
      names += (names.empty() ? "--" : ", --") + name;
    return names;
  }
};

// The options of the command line on CLI11, as a parse fills them in. The
// arguments are read left to right and the first that is wrong is refused:
// each option checks its value as it is read (a value from the next
// argument is taken whatever it looks like, as "--pause -1"), after
// refusing any unknown option met before it. Each option also sees the
// argument it was given by, which CLI11 reads otherwise in two cases:
// "--pause=" gives an empty value (not the next argument), and "-hx" is an
// unknown option (not -h, then -x).
class CommandLine {
 public:
  // Keeps a reference to `engine`, which completedOptions reads again later, so the engine has to
  // outlive this object. The callbacks registered with CLI11 hold `this` and a reference to
  // options_, so an object must stay where it was built: a copy's callbacks would still write into
  // the first one.
  explicit CommandLine(const Engine& engine);

  // Meant to be called once for each object: the callbacks write into options_, which is not
  // reset, so a second call would start from what the first one set.
  Options parse(const std::vector<std::string>& args);
  std::string help() const { return app_.help(); }
  std::vector<CompletedOption> completedOptions() const;

 private:
  // The app, with the arguments it took for no option in sight.
  class App : public CLI::App {
   public:
    using CLI::App::App;
    // CLI11 keeps these in a member that only derived classes can reach, which is why this class
    // exists. Each entry pairs how the argument was classified with its text, in the order met.
    const missing_t& unclaimed() const { return missing_; }
  };

  void addFlag(const std::string& names, std::string description, bool Options::*flag);
  // An option that takes a value, and what that value does to the options.
  void addOption(const std::string& name, const char* group, std::string placeholder,
                 std::string description, std::function<void(const std::string&)> apply);
  // The argument CLI11 took last, as given, or the one `back` before it
  // (none before the first).
  const std::string& taken(size_t back = 0) const {
    // Static, because the function returns a reference and an empty local string would be gone by
    // then.
    static const std::string kNone;
    // CLI11 takes arguments off the back of left_, so the difference in size is the number read so
    // far. After "--pause 5" it is 2: taken() is "5" and taken(1) is "--pause".
    const size_t read = args_.size() - left_.size();
    return read > back ? args_[read - 1 - back] : kNone;
  }
  // Refuses the first unknown option met so far, before any "--".
  void refuseUnknown() const;
  // The arguments that name no option: the script, or anything after "--".
  std::vector<std::string> positionals() const;

  const Engine& engine_;
  App app_;
  Options options_;
  // The options that take a value, by name, with the action for it. parse needs them when CLI11
  // gives up on a last argument such as "--pause=" before running its callback.
  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> valued_;
  // The command line in its given order, left untouched during the parse so that taken() can look
  // back at it.
  std::vector<std::string> args_;
  std::vector<std::string> left_;  // the arguments CLI11 has still to read, the next one last
};

CommandLine::CommandLine(const Engine& engine) : engine_(engine), app_("", "kelvora-replay") {
  // Removes the help flag CLI11 adds by itself, which would end the parse with an exception;
  // --help is registered below as a plain flag instead.
  app_.set_help_flag("");
  // Arguments that match no option are then collected instead of raising CLI11's own error.
  // refuseUnknown and positionals sort them out, with this program's messages.
  app_.allow_extras(true);
  app_.formatter(std::make_shared<HelpLayout>());
  app_.description(description(engine));
  app_.footer(footer(engine));
  addFlag("--jsonl",
          "one JSON object per event instead of the summary, keys in\n"
          "this order: line, input, time, Spin_Count, Loss_Streak,\n"
          "Last_Spin_Won, Bet_Active, Progression_Step, Stake,\n"
          "Balance_Amount, Balance_Peak, Square_Table,\n"
          "Sequence_Length, Bet, Prediction_List, Lit, Error\n"
          "and, for a spin that was scored, cost and paid (what\n"
          "its bet cost and paid at the table) and net (the net\n"
          "result of the bets so far)",
          &Options::jsonl);
  addFlag("--stats",
          "then the wheel's statistics of the spins entered (a spin\n"
          "taken back is not counted), the verdict first: the tests\n"
          "of a fair wheel, the spins a test needs, each number's\n"
          "hits and sleep, the groups and sectors, the runs; with\n"
          "--jsonl one more record, {\"stats\":{...}}, at the end",
          &Options::stats);
  addFlag("--skip-bad-lines",
          "pass over every line that is not an event (a number line\n"
          "with one bad number goes whole) instead of stopping at\n"
          "the first; standard error says how many were skipped and\n"
          "the first few line numbers",
          &Options::skipBadLines);
  // The lambdas run long after this constructor has returned. Capturing `o` by reference still
  // works then because it is bound to the member options_, not to a local object.
  Options& o = options_;
  addOption("--plot", kOptionsGroup, "FILE.svg",
            "chart the net result, with every end of a progression\n"
            "table marked, and Balance_Amount over the spins; the\n"
            "file is replaced only once the new chart is whole",
            [&o](const std::string& v) {
              // An empty value can come from "--plot=" or from an empty argument; both are refused
              // here, before any path is used.
              if (v.empty()) throw UsageError("--plot needs the path of the SVG file");
              o.plotPath = v;
            });
  addOption("--save-dir", kOptionsGroup, "DIR",
            "the folder the script's save lines write in (default:\n"
            "the folder the replay is started in)",
            [&o](const std::string& v) {
              if (v.empty()) throw UsageError("--save-dir needs the path of a folder");
              o.saveDir = v;
            });
  addOption("--random", kOptionsGroup, "N",
            "N spins of a fair single-zero wheel instead of a script,\n"
            "N at most " +
                std::to_string(kMaxRandomSpins) +
                "\n"
                "(in the records, \"line\" is the spin's ordinal)",
            [&o](const std::string& v) {
              // The result is stored first and tested after. "--random 0" leaves a 0 in the
              // optional, which counts as given: parse tests whether there is a value, not whether
              // it is above zero.
              o.randomSpins = parseWholeNumber(v, kMaxRandomSpins);
              if (!o.randomSpins)
                throw UsageError("--random takes a whole number of spins from 0 to " +
                                 std::to_string(kMaxRandomSpins) + ", not \"" + excerpt(v) +
                                 "\" (every spin stays in memory, in the numbers log)");
            });
  addOption("--wheel-seed", kOptionsGroup, "S", "seed of the wheel, 0 to 2^64-1 (default 0)",
            [&o](const std::string& v) {
              // This limit is unsigned and so selects the unsigned overload; 2^64-1 would not fit
              // the signed one.
              o.wheelSeed = wholeNumber("--wheel-seed", v, std::numeric_limits<uint64_t>::max());
            });
  addOption("--start-time", kOptionsGroup, "T",
            "start at T whole seconds since 1970-01-01 UTC\n"
            "(default: the current time)",
            [&o](const std::string& v) {
              o.startSeconds = wholeNumber("--start-time", v, kMaxStartSeconds);
            });
  addOption("--pause", kOptionsGroup, "MS",
            "ms from one event's end to the next event (default 1000)",
            [&o](const std::string& v) { o.pauseMs = wholeNumber("--pause", v, kMaxPauseMs); });
  // This flag and the next two only record the request. parse returns early for them, so none
  // needs a script, and runCommandLine does the printing.
  addFlag("--version", "print the version and the licence", &Options::version);
  addFlag("--bash-completion", "print the script that completes these options in bash",
          &Options::bashCompletion);
  addFlag("-h,--help", "show this help", &Options::help);
  // The order of the table becomes the order of the settings in the help, which their heading
  // tells the reader to rely on.
  for (const PlayerSetting& setting : kPlayerSettings) {
    // completedOptions makes the same test, so an option left out here is not looked up there
    // either.
    if (!isStartOption(setting)) continue;
    const size_t k = indexOf(setting);
    // Only the text is kept, at the setting's own index, which is captured by value because `k`
    // ends with the loop pass. readStartChanges turns it into a value after the whole command line
    // has been parsed, so a bad setting is reported later than an unknown option.
    addOption(std::string(setting.names().option), kSettingsGroup,
              std::string(setting.help().placeholder), settingDescription(setting, engine),
              [&o, k](const std::string& v) { o.startChanges[k] = v; });
  }
}

void CommandLine::addFlag(const std::string& names, std::string description, bool Options::*flag) {
  // Registered as an option of size 0 rather than as a CLI11 flag, so that this callback judges
  // the argument as it was typed. trigger_on_parse runs it as soon as the option is read, while
  // taken() still returns that argument; run after the parse, it would see the last argument of
  // the line.
  app_.add_option_function<std::string>(
          names,
          [this, names, flag](const std::string&) {
            refuseUnknown();
            const std::string& given = taken();
            // Without an "=" find returns npos and substr keeps the whole argument. The name is
            // then looked up between commas: ",-h,--help," holds ",-h," but not ",-hx,", and the
            // commas also stop a mere part such as "--hel" from matching.
            const std::string name = given.substr(0, given.find('='));
            // A bundle of short options ("-hx") is no option of ours.
            if (("," + names + ",").find("," + name + ",") == std::string::npos)
              throw UsageError("unknown option " + excerpt(name));
            // For "--stats=1" the name is "--stats" while the argument is longer, so the value is
            // refused instead of being dropped in silence.
            if (name != given) throw UsageError(name + " takes no value");
            options_.*flag = true;
          },
          std::move(description))
      ->type_size(0)
      ->expected(0)
      ->trigger_on_parse()
      ->group(kOptionsGroup);
}

void CommandLine::addOption(const std::string& name, const char* group, std::string placeholder,
                            std::string description,
                            std::function<void(const std::string&)> apply) {
  // The action is stored twice, here for parse and in the callback below, so an empty value at the
  // end of the line meets the same check as one in the middle.
  valued_.emplace_back(name, apply);
  app_.add_option_function<std::string>(
          name,
          [this, name, apply](const std::string& value) {
            refuseUnknown();
            // "--name=" and then another argument: CLI11 took that one as
            // the value; it is an argument of its own, and the value empty.
            if (taken(1) == name + "=" && taken() == value) {
              // left_ is the very vector CLI11 is reading, so pushing the text back makes it the
              // next argument. It matters for options that accept an empty text at this stage,
              // such as the settings; --plot throws in apply.
              left_.push_back(value);
              apply("");
              return;
            }
            apply(value);
          },
          std::move(description))
      ->type_name(std::move(placeholder))
      ->trigger_on_parse()
      ->group(group);
}

// Called from each option's callback and again at the end of parse, which is what makes the
// leftmost mistake win: an unknown option is reported before a bad value to its right.
void CommandLine::refuseUnknown() const {
  for (const auto& [kind, text] : app_.unclaimed()) {
    // After "--" every argument is an operand, even one with a leading dash, so the search ends
    // there.
    if (kind == CLI::detail::Classifier::POSITIONAL_MARK) return;
    // Text that CLI11 did not classify as an option still counts as one if it starts with a dash.
    // The length test lets a lone "-" through, which stands for standard input.
    const bool option =
        kind != CLI::detail::Classifier::NONE || (text.size() > 1 && text.front() == '-');
    // Only the part before "=" is quoted: "--foo=3" is reported as "--foo".
    if (option) throw UsageError("unknown option " + excerpt(text.substr(0, text.find('='))));
  }
}

// Relies on refuseUnknown having passed first; otherwise an unknown option standing before "--"
// would be returned as a script.
std::vector<std::string> CommandLine::positionals() const {
  std::vector<std::string> found;
  bool afterMark = false;
  for (const auto& [kind, text] : app_.unclaimed()) {
    // Only the first mark is dropped, so "-- -x.txt" yields the single script "-x.txt".
    if (kind == CLI::detail::Classifier::POSITIONAL_MARK && !afterMark) {
      afterMark = true;
      continue;
    }
    found.push_back(text);
  }
  return found;
}

Options CommandLine::parse(const std::vector<std::string>& args) {
  // Both lists have to be filled before app_.parse, because the callbacks run during it and
  // taken() compares their sizes.
  args_ = args;
  left_.assign(args.rbegin(), args.rend());
  try {
    // Passed by reference and used up from the back. The callbacks fill options_ as it goes, and a
    // UsageError thrown by one of them leaves through this call.
    app_.parse(left_);
  } catch (const CLI::ArgumentMismatch&) {
    // The last argument is an option that wants a value and has none.
    refuseUnknown();
    // There is at least one argument here, since the mismatch was raised by an option that had
    // been read.
    const std::string& last = args.back();
    const size_t equals = last.find('=');
    if (equals == std::string::npos) throw UsageError(last + " needs a value");
    // "--pause=": the value given is empty.
    const std::string name = last.substr(0, equals);
    // Runs the option's own check on the empty text. --plot throws its message; a setting stores
    // the empty text and the parse goes on with the tests below.
    for (const auto& [names, apply] : valued_)
      if (names == name) apply("");
  }
  // The callbacks look only at what came before a known option, so in "--jsonl --foo" the unknown
  // one is found here.
  refuseUnknown();
  Options options = options_;
  // These requests are answered without a script, so extra operands beside them are not counted;
  // unknown options have already been refused.
  if (options.help || options.version || options.bashCompletion) return options;
  // The script, or --random: exactly one of them.
  const std::vector<std::string> scripts = positionals();
  // Tested ahead of the scripts, so "--wheel-seed 5 game.txt" is told about the missing --random
  // rather than having its seed ignored.
  if (options.wheelSeed && !options.randomSpins)
    throw UsageError("--wheel-seed goes with --random");
  if (options.randomSpins) {
    if (!scripts.empty()) throw UsageError("--random takes no script");
    return options;
  }
  if (scripts.empty()) throw UsageError("no script given (a file, - for standard input)");
  if (scripts.size() > 1) throw UsageError("one script at a time");
  // Set only on this path; with --random it keeps its default, and runCommandLine does not read a
  // script then.
  options.scriptPath = scripts.front();
  return options;
}

std::vector<CompletedOption> CommandLine::completedOptions() const {
  return cli::completedOptions(app_, [this](std::string_view name) {
    std::vector<std::string> choices;
    const PlayerSetting* setting = nullptr;
    // `name` arrives with its dashes, the way the table writes its options. Options that are no
    // setting, such as --plot, find nothing and get an empty list, which means any value.
    for (const PlayerSetting& s : kPlayerSettings)
      if (isStartOption(s) && s.names().option == name) setting = &s;
    if (!setting) return choices;
    if (setting->form() == ValueForm::Flag) choices = {"0", "1"};
    // Only a combo box has items to list; a setting of another kind returns here with "0" and "1"
    // if it is a flag, or with nothing.
    if (setting->kind() != ControlKind::ComboBox) return choices;
    const std::vector<std::string>& items = setting->items(engine_);
    if (setting->form() == ValueForm::ItemIndex)
      for (size_t i = 0; i < items.size(); ++i) choices.push_back(std::to_string(i));
    // An item by its first word, in small letters, where that word names it alone.
    for (size_t i = 0; i < items.size(); ++i) {
      // find returns npos for an item of one word, and substr then keeps it whole. An item
      // "Sequential 3.2" would give "sequential".
      std::string word = items[i].substr(0, items[i].find(' '));
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The word is offered only if looking it up leads back to this very item. A lookup gives one
      // index, so of several items sharing a first word at most one can offer it.
      if (session::itemNamed(items, word) == static_cast<int>(i)) choices.push_back(word);
    }
    return choices;
  });
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  // The object is built, used and dropped within one expression, so whatever engineAtStart returns
  // lives long enough, and the result is returned by value. Each call starts from fresh options.
  return CommandLine(engineAtStart()).parse(args);
}

std::string helpText() {
  return CommandLine(engineAtStart()).help();
}

std::vector<CompletedOption> completedOptions() {
  return CommandLine(engineAtStart()).completedOptions();
}

}  // namespace kelvora::replay
