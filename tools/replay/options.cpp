#include "tools/replay/options.h"

#include <cctype>
#include <limits>

#include "engine/convert.h"
#include "engine/engine.h"
#include "session/excerpt.h"
#include "session/fair_wheel.h"
#include "session/script.h"
#include "session/script_text.h"

namespace kelvora::replay {

using cli::bashCompletion;
using cli::CompletedOption;
using session::excerpt;
using session::kMaxPauseMs;
using session::kMaxRandomSpins;
using session::kMaxScriptBytes;
using session::kMaxStartSeconds;
using session::parseSettingValue;
using session::ScriptError;

namespace {

uint64_t wholeNumber(std::string_view option, std::string_view text, uint64_t max) {
  if (const std::optional<uint64_t> value = parseWholeNumber(text, max)) return *value;
  throw UsageError(std::string(option) + " takes a whole number from 0 to " + std::to_string(max) +
                   ", not \"" + excerpt(text) + "\"");
}

int64_t wholeNumber(std::string_view option, std::string_view text, int64_t max) {
  return static_cast<int64_t>(wholeNumber(option, text, static_cast<uint64_t>(max)));
}

// An option of the command line other than the settings: its name, its value
// as the help writes it (empty: it takes none), and what it does to the options.
struct OptionSpec {
  std::string_view name;
  std::string_view placeholder;
  void (*apply)(Options& options, std::string_view name, const std::string& value);
};

constexpr OptionSpec kOptions[] = {
    {"--help", "", [](Options& o, std::string_view, const std::string&) { o.help = true; }},
    {"-h", "", [](Options& o, std::string_view, const std::string&) { o.help = true; }},
    {"--version", "", [](Options& o, std::string_view, const std::string&) { o.version = true; }},
    {"--bash-completion", "",
     [](Options& o, std::string_view, const std::string&) { o.bashCompletion = true; }},
    {"--jsonl", "", [](Options& o, std::string_view, const std::string&) { o.jsonl = true; }},
    {"--stats", "", [](Options& o, std::string_view, const std::string&) { o.stats = true; }},
    {"--plot", "FILE.svg",
     [](Options& o, std::string_view, const std::string& v) {
       if (v.empty()) throw UsageError("--plot needs the path of the SVG file");
       o.plotPath = v;
     }},
    {"--save-dir", "DIR",
     [](Options& o, std::string_view, const std::string& v) {
       if (v.empty()) throw UsageError("--save-dir needs the path of a folder");
       o.saveDir = v;
     }},
    {"--random", "N",
     [](Options& o, std::string_view, const std::string& v) {
       o.randomSpins = parseWholeNumber(v, kMaxRandomSpins);
       if (!o.randomSpins)
         throw UsageError("--random takes a whole number of spins from 0 to " +
                          std::to_string(kMaxRandomSpins) + ", not \"" + excerpt(v) +
                          "\" (every spin stays in memory, in the numbers log)");
     }},
    {"--wheel-seed", "S",
     [](Options& o, std::string_view n, const std::string& v) {
       o.wheelSeed = wholeNumber(n, v, std::numeric_limits<uint64_t>::max());
     }},
    {"--start-time", "T",
     [](Options& o, std::string_view n, const std::string& v) {
       o.startSeconds = wholeNumber(n, v, kMaxStartSeconds);
     }},
    {"--pause", "MS",
     [](Options& o, std::string_view n, const std::string& v) {
       o.pauseMs = wholeNumber(n, v, kMaxPauseMs);
     }},
};

// "--name=value" or "--name" (the value, if any, follows as the next argument).
struct Argument {
  std::string_view name;
  std::optional<std::string> inlineValue;
};

Argument splitArgument(std::string_view arg) {
  const size_t eq = arg.find('=');
  if (eq == std::string_view::npos) return {arg, std::nullopt};
  return {arg.substr(0, eq), std::string(arg.substr(eq + 1))};
}

// The value of an option that takes one, from "=value" or the next argument.
std::string takeValue(const Argument& argument, const std::vector<std::string>& args, size_t& i) {
  if (argument.inlineValue) return *argument.inlineValue;
  if (i + 1 >= args.size()) throw UsageError(std::string(argument.name) + " needs a value");
  return args[++i];
}

// Applies the option at args[i], moving i past a value it takes.
void applyOption(Options& options, const std::vector<std::string>& args, size_t& i) {
  const Argument argument = splitArgument(args[i]);
  for (const OptionSpec& known : kOptions) {
    if (argument.name != known.name) continue;
    const bool takesValue = !known.placeholder.empty();
    if (!takesValue && argument.inlineValue)
      throw UsageError(std::string(argument.name) + " takes no value");
    known.apply(options, known.name, takesValue ? takeValue(argument, args, i) : "");
    return;
  }
  for (const PlayerSetting& setting : kPlayerSettings) {
    if (!isStartOption(setting) || argument.name != setting.names().option) continue;
    options.startChanges[indexOf(setting)] = takeValue(argument, args, i);
    return;
  }
  throw UsageError("unknown option " + excerpt(argument.name));
}

// The script, or --random: exactly one of them.
void checkInput(Options& options, const std::vector<std::string>& positional) {
  if (options.wheelSeed && !options.randomSpins)
    throw UsageError("--wheel-seed goes with --random");
  if (options.randomSpins) {
    if (!positional.empty()) throw UsageError("--random takes no script");
    return;
  }
  if (positional.empty()) throw UsageError("no script given (a file, - for standard input)");
  if (positional.size() > 1) throw UsageError("one script at a time");
  options.scriptPath = positional.front();
}

std::string rangeOf(std::string_view control, const Engine& engine) {
  const SettingRange range = findSetting(control)->range(engine);
  return std::to_string(range.min) + " to " + std::to_string(range.max);
}

std::string itemsOf(std::string_view control, const Engine& engine) {
  std::string out;
  for (const std::string& item : static_cast<const ComboBox*>(engine.find(control))->items())
    out += (out.empty() ? "" : "|") + item;
  return out;
}

std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The help's lines for the setting options, one a setting.
std::string settingOptionLines(const Engine& engine) {
  std::string out;
  for (const PlayerSetting& setting : kPlayerSettings) {
    if (!isStartOption(setting)) continue;
    const std::string_view control = setting.name();
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of + in Release.
    std::string values(control);
    if (setting.form() == ValueForm::ItemIndex)
      values.append(" item ").append(rangeOf(control, engine));
    if (setting.form() == ValueForm::ItemText) values.append(" ").append(itemsOf(control, engine));
    if (setting.form() == ValueForm::Number) values.append(" ").append(rangeOf(control, engine));
    if (setting.form() == ValueForm::Flag) values.append(" 0 or 1");
    std::string name(setting.names().option);
    name.append(" ").append(setting.help().placeholder);
    out.append("  ").append(padded(std::move(name), 19)).append(values).append("\n");
  }
  return out;
}

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Whether `text` starts with `start`, letter case aside.
bool startsWithAnyCase(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (size_t i = 0; i < start.size(); ++i)
    if (lower(text[i]) != lower(start[i])) return false;
  return true;
}

// The item that `value` names: its whole text in any letter case, or else
// the start of one item's text and of no other. -1 if none.
int itemNamed(const std::vector<std::string>& items, std::string_view value) {
  if (value.empty()) return -1;
  int found = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].size() == value.size() && startsWithAnyCase(items[i], value))
      return static_cast<int>(i);
    if (startsWithAnyCase(items[i], value)) found = found == -1 ? static_cast<int>(i) : -2;
  }
  return found < 0 ? -1 : found;
}

// The game modes by number and name, under the setting options.
std::string modeLines(const Engine& engine) {
  std::string out =
      "They make no record and take no time. --mode and --system take an item's\n"
      "text too, in any letter case, or its first letters. The game modes:\n";
  const auto& modes = engine.Game_Mode.items();
  for (size_t i = 0; i < modes.size(); ++i)
    out.append("  ").append(std::to_string(i)).append("  ").append(modes[i]).append("\n");
  return out;
}

}  // namespace

int parseStartValue(const PlayerSetting& setting, std::string_view value, const Engine& engine) {
  if (setting.kind() == ControlKind::ComboBox) {
    const std::vector<std::string>& items = setting.items(engine);
    const int item = itemNamed(items, value);
    if (item >= 0) {
      const std::string canonical = setting.form() == ValueForm::ItemIndex
                                        ? std::to_string(item)
                                        : items[static_cast<size_t>(item)];
      return parseSettingValue(setting, canonical, engine);
    }
    if (setting.form() == ValueForm::ItemIndex && !parseWholeNumber(value, items.size() - 1)) {
      std::string names;
      for (size_t i = 0; i < items.size(); ++i)
        names.append(i == 0 ? "" : ", ").append(std::to_string(i) + " \"" + items[i] + "\"");
      throw ScriptError(std::string(setting.name()) + " takes 0 to " +
                        std::to_string(items.size() - 1) + " or an item's text (" + names +
                        "), not \"" + excerpt(value) + "\"");
    }
  }
  return parseSettingValue(setting, value, engine);
}

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-" || !arg.starts_with("-")) {
      positional.emplace_back(arg);
    } else if (arg == "--") {
      positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        args.end());
      break;
    } else {
      applyOption(options, args, i);
    }
  }
  if (!options.help && !options.version && !options.bashCompletion) checkInput(options, positional);
  return options;
}

std::string helpText(const Engine& engine) {
  return R"(Usage: kelvora-replay [OPTION]... SCRIPT
  or:  kelvora-replay [OPTION]... --random N [--wheel-seed S]
Replays a session on the Kelvora engine with no window, on virtual time, and
reports what the program did: its proposals, bets and balances.

SCRIPT is a file (- for standard input) with one event a line; a numbers log
saved by the window is a script. Lines end in CR LF or LF; blank lines and
lines starting with # are skipped; spaces around a line are ignored. A
script may hold at most )" +
         std::to_string(kMaxScriptBytes >> 20) + R"( MiB.
  N                  a click on the cell of N (0 to 36, plain decimal);
                     a line may hold several numbers, separated by commas
                     or spaces ("17, 0, 36" or "17 0 36"), as other
                     trackers export them
  undo               a click on Undo
  redo               a click on Redo: the spin just taken back, brought again
  reset              a click on Reset (Reset_Bets)
  save PATH          the numbers log export, PATH chosen in the save dialog:
                     a path below the folder saves go to (see --save-dir),
                     never absolute, never with "..", and never through a
                     symbolic link that leads out of that folder
  set CONTROL VALUE  the user changes a setting:
                       Game_Mode )" +
         rangeOf("Game_Mode", engine) + ", Betting_System " + itemsOf("Betting_System", engine) +
         ",\n                       SafeLevel " + rangeOf("SafeLevel", engine) +
         ", Fixed_Matrix 0|1, Initial_Bet " + rangeOf("Initial_Bet", engine) +
         R"(,
                       Mode3_Reset and Progression an item text,
                       Increase_Till )" +
         rangeOf("Increase_Till", engine) +
         ",\n                       Sequential_Losses and Sequential_Wins " +
         rangeOf("Sequential_Wins", engine) + R"(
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

Options:
  --jsonl            one JSON object per event instead of the summary, keys in
                     this order: line, input, time, Spin_Count, Loss_Streak,
                     Last_Spin_Won, Bet_Active, Progression_Step, Stake,
                     Balance_Amount, Balance_Peak, Square_Table,
                     Sequence_Length, Bet, Prediction_List, Lit, Error
                     and, for a spin that was scored, cost and paid (what
                     its bet cost and paid at the table) and net (the net
                     result of the bets so far)
  --stats            then the wheel's statistics of the spins entered (a spin
                     taken back is not counted), the verdict first: the tests
                     of a fair wheel, the spins a test needs, each number's
                     hits and sleep, the groups and sectors, the runs; with
                     --jsonl one more record, {"stats":{...}}, at the end
  --plot FILE.svg    chart the net result, with every end of a progression
                     table marked, and Balance_Amount over the spins; the
                     file is replaced only once the new chart is whole
  --save-dir DIR     the folder the script's save lines write in (default:
                     the folder the replay is started in)
  --random N         N spins of a fair single-zero wheel instead of a script,
                     N at most )" +
         std::to_string(kMaxRandomSpins) + R"(
                     (in the records, "line" is the spin's ordinal)
  --wheel-seed S     seed of the wheel, 0 to 2^64-1 (default 0)
  --start-time T     start at T whole seconds since 1970-01-01 UTC
                     (default: the current time)
  --pause MS         ms from one event's end to the next event (default 1000)
  --version          print the version and the licence
  --bash-completion  print the script that completes these options in bash
  -h, --help         show this help

Settings, changed at the start time, before the first line, in this order:
)" + settingOptionLines(engine) +
         modeLines(engine) +
         R"(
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
(18/37 where 18 were lit).

Exit status: 0 done; 1 a file could not be written: the chart, or a save
(a failed save is recorded, the run goes on, and standard error names it);
2 a bad command line or script, nothing written.
)";
}

std::vector<CompletedOption> completedOptions(const Engine& engine) {
  std::vector<CompletedOption> out;
  for (const OptionSpec& option : kOptions)
    out.push_back({std::string(option.name), std::string(option.placeholder), {}});
  for (const PlayerSetting& setting : kPlayerSettings) {
    if (!isStartOption(setting)) continue;
    CompletedOption completed{
        std::string(setting.names().option), std::string(setting.help().placeholder), {}};
    if (setting.form() == ValueForm::Flag) completed.choices = {"0", "1"};
    if (setting.kind() == ControlKind::ComboBox) {
      const std::vector<std::string>& items = setting.items(engine);
      if (setting.form() == ValueForm::ItemIndex)
        for (size_t i = 0; i < items.size(); ++i) completed.choices.push_back(std::to_string(i));
      // An item by its first word, in small letters, where that word names it alone.
      for (size_t i = 0; i < items.size(); ++i) {
        std::string word = items[i].substr(0, items[i].find(' '));
        for (char& c : word) c = lower(c);
        if (itemNamed(items, word) == static_cast<int>(i)) completed.choices.push_back(word);
      }
    }
    out.push_back(std::move(completed));
  }
  return out;
}

}  // namespace kelvora::replay
