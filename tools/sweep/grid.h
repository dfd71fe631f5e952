// The grid of a sweep: the values to try for each player setting, and every
// combination of them, each one "setting" of the report.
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
#include "tools/replay/script.h"

namespace kelvora {
class Engine;
}

namespace kelvora::sweep {

using replay::kSettings;

// A grid or an input that cannot be swept; the message names the place
// ("--safe-level: ...", "FILE: line K: ...").
class SweepError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The option that gives the values of one setting, and the name of its column
// in the report and the files. In the order of kSettings.
struct Axis {
  std::string_view option;  // "--safe-level"
  std::string_view column;  // "safe_level"
  bool sequential;          // counts only in a mode that reads the sequential settings
};
inline constexpr std::array<Axis, kSettings.size()> kAxes{{
    {"--mode", "mode", false},
    {"--system", "system", false},
    {"--safe-level", "safe_level", false},
    {"--fixed-matrix", "fixed_matrix", false},
    {"--initial-bet", "initial_bet", false},
    {"--reset-on", "reset_on", true},
    {"--increase-till", "increase_till", true},
    {"--progression", "progression", true},
    {"--m-count", "m_count", true},
    {"--w-count", "w_count", true},
}};
consteval bool axesFollowTheEngine() {
  for (size_t k = 0; k < kAxes.size(); ++k)
    if (kAxes[k].sequential != onSequentialPanel(kPlayerSettings[k])) return false;
  return true;
}
static_assert(axesFollowTheEngine(), "the sequential axes are the settings of the panel");

// The most settings one sweep takes.
inline constexpr size_t kMaxSettings = 10'000;

// One value of each setting (an item number, a position, a flag or a value).
using SettingValues = std::array<int, kSettings.size()>;

class Grid {
 public:
  // The values given for each axis (absent: the control's start value), as
  // lists ("0,1,3"), ranges ("0-9") and "all". Throws SweepError.
  static Grid parse(const std::array<std::optional<std::string>, kSettings.size()>& given,
                    const Engine& engine);
  // The grid of the given values of each axis, as values() gives them back.
  // Throws SweepError when a value is out of its control's range.
  static Grid fromValues(const std::array<std::vector<int>, kSettings.size()>& values,
                         const Engine& engine);

  size_t size() const { return settings_.size(); }
  const SettingValues& setting(size_t i) const { return settings_[i]; }
  // Whether setting i plays the sequential mode, whose own settings then count.
  bool sequential(size_t i) const { return gameRules(settings_[i][0]).sequentialSettings(); }
  // The values tried for each axis, in the order given.
  const std::array<std::vector<int>, kSettings.size()>& values() const { return values_; }
  // Whether an axis takes more than one value (the report shows its column).
  bool varies(size_t axis) const { return values_[axis].size() > 1; }

  // A value as the report writes it: an item's text or the number.
  std::string text(size_t axis, int value) const;
  // The changes made at the start time that choose setting i, in the order
  // of kSettings (the sequential ones after the game mode that shows them).
  std::vector<replay::Event> changes(size_t i) const;

 private:
  std::array<std::vector<int>, kSettings.size()> values_;
  std::array<int, kSettings.size()> startValues_{};
  std::array<std::vector<std::string>, kSettings.size()> items_;  // item-text settings
  std::vector<SettingValues> settings_;
};

// The values of one axis written as the command line takes them.
std::vector<int> parseAxis(size_t axis, std::string_view text, const Engine& engine);

}  // namespace kelvora::sweep
