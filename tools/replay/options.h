// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of kelvora-replay, read by CLI11. Its help and its bash
// completion are made from the options it parses; the options that set a
// control at the start come from the table of settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/player_settings.h"
#include "tools/cli/completion.h"

namespace kelvora::replay {

// A command line that cannot be run; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the replay takes an option that sets `setting` at the start time,
// before the first line: the settings outside the sequential panel, which
// scripts set with `set` lines.
constexpr bool isStartOption(const PlayerSetting& setting) {
  return !onSequentialPanel(setting);
}

struct Options {
  bool help = false;
  bool version = false;
  bool bashCompletion = false;
  bool jsonl = false;
  bool stats = false;         // the wheel's statistics of the spins entered, at the end
  bool skipBadLines = false;  // a script's bad lines passed over, not refused
  std::optional<std::string> plotPath;
  std::optional<std::string> saveDir;  // where `save` lines write; default the current folder
  std::optional<uint64_t> randomSpins;
  std::optional<uint64_t> wheelSeed;
  std::optional<int64_t> startSeconds;  // default: the current time
  int64_t pauseMs = 1000;
  // The values given for the start options, one slot a setting of
  // kPlayerSettings, as given: checked against the control later.
  std::array<std::optional<std::string>, kPlayerSettings.size()> startChanges;
  std::string scriptPath;  // "-" for standard input; empty with --random
};

// Reads the command line, left to right: the first argument that is wrong
// throws UsageError with its reason ("unknown option --fast", "--pause needs
// a value", "--random takes a whole number of spins from 0 to ...").
Options parseOptions(const std::vector<std::string>& args);

// The help, with the ranges and items of the settings as the engine's
// controls have them.
std::string helpText();

// Every option, for the shell's completion: the drop-downs' options offer
// their items' numbers and first words (as session::parseStartValue takes them), the
// check box's 0 and 1.
std::vector<cli::CompletedOption> completedOptions();

}  // namespace kelvora::replay
