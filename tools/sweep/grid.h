// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of a sweep: the values to try for each player setting (an axis,
// one for each entry of kPlayerSettings, in its order, named by its option
// and its column there), and every combination of them that plays
// differently, each one "setting" of the report: an axis that a mode does
// not read takes its first value only in that mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_rules.h"
#include "engine/player_settings.h"

namespace kelvora {
class Engine;
}

namespace kelvora::sweep {

// A grid or an input that cannot be swept; the message names the place
// ("--safe-level: ...", "FILE: line K: ...").
class SweepError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most settings one sweep takes.
inline constexpr size_t kMaxSettings = 10'000;

class Grid {
 public:
  // The values given for each axis (absent: the control's start value), as
  // lists ("0,1,3"), ranges ("0-9") and "all". Throws SweepError.
  static Grid parse(const std::array<std::optional<std::string>, kPlayerSettings.size()>& given,
                    const Engine& engine);
  // The grid of the given values of each axis, as values() gives them back.
  // Throws SweepError when a value is out of its control's range.
  static Grid fromValues(const std::array<std::vector<int>, kPlayerSettings.size()>& values,
                         const Engine& engine);

  size_t size() const { return settings_.size(); }
  // The values of setting i, as the sessions of that setting start with
  // them (the sequential ones at their start values outside that mode).
  const SettingValues& setting(size_t i) const { return settings_[i]; }
  // Whether setting i plays the sequential mode, whose own settings then count.
  bool sequential(size_t i) const { return gameRules(settings_[i][0]).sequentialSettings(); }
  // The values tried for each axis, in the order given.
  const std::array<std::vector<int>, kPlayerSettings.size()>& values() const { return values_; }
  // Whether an axis takes more than one value (the report shows its column).
  bool varies(size_t axis) const { return values_[axis].size() > 1; }
  // Whether setting i's mode reads the axis: a sequential setting outside
  // the sequential mode, or one the mode's rules leave inert or turn off,
  // plays alike for every value.
  bool counts(size_t i, size_t axis) const { return axisCounts(settings_[i][0], axis); }
  static bool axisCounts(int mode, size_t axis);

  // Whether any of the table and the player's money is given a value of its
  // own: the report then shows them and the money's figures.
  bool money() const { return money_; }

  // A value as the report writes it: an item's text or the number.
  std::string text(size_t axis, int value) const;
  // Setting i's value of an axis as the report writes it: text() of its
  // value; "-" for a sequential setting outside that mode; and for an axis
  // the mode does not read, the values given it, which the one setting
  // played stands for ("all", or a list and ranges as --safe-level takes them).
  std::string valueText(size_t i, size_t axis) const;

 private:
  std::array<std::vector<int>, kPlayerSettings.size()> values_;
  std::array<int, kPlayerSettings.size()> startValues_{};
  std::array<std::vector<std::string>, kPlayerSettings.size()> items_;  // drop-down lists
  std::array<std::string, kPlayerSettings.size()> allValues_;  // each axis's values, as given
  std::vector<SettingValues> settings_;
  bool money_ = false;
};

// The values of one axis written as the command line takes them; a
// drop-down list's axis also takes its items' texts in any letter case, or
// their first letters, as kelvora-replay's options do.
std::vector<int> parseAxis(size_t axis, std::string_view text, const Engine& engine);

}  // namespace kelvora::sweep
