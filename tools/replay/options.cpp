#include "options.h"

#include <charconv>

namespace kelvora::replay {

namespace {

struct SettingOption {
  std::string_view option;
  std::string_view control;
};
// In the order in which they are applied.
constexpr std::array<SettingOption, 5> kSettingOptions{{
    {"--mode", "Game_Mode"},
    {"--system", "Betting_System"},
    {"--safe-level", "SafeLevel"},
    {"--fixed-matrix", "Fixed_Matrix"},
    {"--initial-bet", "Initial_Bet"},
}};

template <typename T>
T wholeNumber(std::string_view option, std::string_view text, T max) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.front() == '-' || ec != std::errc() ||
      end != text.data() + text.size() || value > max)
    throw UsageError(std::string(option) + " takes a whole number from 0 to " +
                     std::to_string(max) + ", not \"" + std::string(text) + "\"");
  return value;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "-" || arg.substr(0, 1) != "-") {
      positional.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      for (++i; i < args.size(); ++i) positional.push_back(args[i]);
      break;
    }
    // --name=value or --name value
    std::string_view name = arg;
    std::optional<std::string> inlineValue;
    if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = std::string(arg.substr(eq + 1));
    }
    auto flag = [&] {
      if (inlineValue) throw UsageError(std::string(name) + " takes no value");
    };
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
      return args[++i];
    };

    if (name == "--help" || name == "-h") {
      flag();
      options.help = true;
    } else if (name == "--jsonl") {
      flag();
      options.jsonl = true;
    } else if (name == "--plot") {
      options.plotPath = value();
      if (options.plotPath->empty()) throw UsageError("--plot needs the path of the SVG file");
    } else if (name == "--random") {
      options.randomSpins = wholeNumber<uint64_t>(name, value(), kMaxRandomSpins);
    } else if (name == "--wheel-seed") {
      options.wheelSeed = wholeNumber<uint64_t>(name, value(), UINT64_MAX);
    } else if (name == "--start-time") {
      options.startSeconds = wholeNumber<int64_t>(name, value(), kMaxStartSeconds);
    } else if (name == "--pause") {
      options.pauseMs = wholeNumber<int64_t>(name, value(), kMaxPauseMs);
    } else {
      bool known = false;
      for (size_t k = 0; k < kSettingOptions.size(); ++k) {
        if (name != kSettingOptions[k].option) continue;
        options.startChanges[k] = StartChange{std::string(kSettingOptions[k].option),
                                              std::string(kSettingOptions[k].control), value()};
        known = true;
      }
      if (!known) throw UsageError("unknown option " + std::string(name));
    }
  }
  if (options.help) return options;
  if (options.wheelSeed && !options.randomSpins)
    throw UsageError("--wheel-seed goes with --random");
  if (options.randomSpins) {
    if (!positional.empty()) throw UsageError("--random takes no script");
  } else {
    if (positional.empty()) throw UsageError("no script given (a file, - for standard input)");
    if (positional.size() > 1) throw UsageError("one script at a time");
    options.scriptPath = positional.front();
  }
  return options;
}

std::string_view helpText() {
  return R"(Usage: kelvora-replay [OPTION]... SCRIPT
       kelvora-replay [OPTION]... --random N [--wheel-seed S]
Replays a session on the Kelvora engine with no window, on virtual time, and
reports what the program did: its proposals, bets and balances.

SCRIPT is a file (- for standard input) with one event a line; a numbers log
saved by the window is a script. Lines end in CR LF or LF; blank lines and
lines starting with # are skipped; spaces around a line are ignored.
  N                  a click on the cell of N (0 to 36, plain decimal)
  undo               a click on Undo
  reset              a click on Reset (Reset_Bets)
  save PATH          the numbers log export, PATH chosen in the save dialog
  set CONTROL VALUE  the user changes a setting:
                       Game_Mode 0 to 3, Betting_System Martingale|Donald|Blind,
                       SafeLevel 0 to 10, Fixed_Matrix 0|1, Initial_Bet 1 to 10000,
                       Mode3_Reset and Progression an item text,
                       Increase_Till 9 to 35,
                       Sequential_Losses and Sequential_Wins 1 to 10000
  wait MS            MS milliseconds of virtual time pass
Events act as the user's hand: a click on a hidden or disabled control, a
change of a disabled control, or a set to the value already held does
nothing. A bad line stops the program before any event runs, with
"line K: ..." on standard error, exit status 2 and nothing written.

Time: virtual time starts at the start time; the first event happens then,
each later one PAUSE ms after the previous one was done (a spin that starts
a lighting run is done at the tick that ends it; wait MS is done MS later).

Options:
  --jsonl            one JSON object per event instead of the summary, keys in
                     this order: line, input, time, Spin_Count, Loss_Streak,
                     Last_Spin_Won, Bet_Active, Progression_Step, Stake,
                     Balance_Amount, Balance_Peak, Square_Table,
                     Sequence_Length, Bet, Prediction_List, Lit, Error
  --plot FILE.svg    draw the net result and Balance_Amount over the spins
  --random N         N spins of a fair single-zero wheel instead of a script
                     (in the records, "line" is the spin's ordinal)
  --wheel-seed S     seed of the wheel, 0 to 2^64-1 (default 0)
  --start-time T     start at T whole seconds since 1970-01-01 UTC
                     (default: the current time)
  --pause MS         ms from one event's end to the next event (default 1000)
  --mode I           Game_Mode item 0 to 3        } changes made at the start
  --system NAME      Betting_System               } time, before the first
  --safe-level K     SafeLevel 0 to 10            } line, in this order; no
  --fixed-matrix B   Fixed_Matrix 0 or 1          } record, no time
  --initial-bet V    Initial_Bet 1 to 10000       }
  -h, --help         show this help

The wheel: SplitMix64 over a 64-bit state s that starts at the seed; each
value is  s := s + 0x9E3779B97F4A7C15;  z := s;
          z := (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
          z := (z ^ (z >> 27)) * 0x94D049BB133111EB;  value := z ^ (z >> 31)
(all mod 2^64). A spin takes values until one is below 18446744073709551604
and is that value mod 37. The same seed gives the same spins everywhere.

The summary's net result counts what the bets would have won or lost: every
live bet costs its bet on each lit number and a hit returns 36 times the
bet. The program's own balances only credit hits and never debit a stake.

Exit status: 0 done, 1 a file could not be written, 2 a bad command line or
script.
)";
}

}  // namespace kelvora::replay
