// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/grid.h"

#include <algorithm>

#include "engine/engine.h"
#include "session/excerpt.h"
#include "session/script.h"

namespace kelvora::sweep {

namespace {

[[noreturn]] void refuse(size_t axis, const std::string& reason) {
  throw SweepError(std::string(kPlayerSettings[axis].names().option) + ": " + reason);
}

int parseValue(size_t axis, std::string_view text, const Engine& engine) {
  try {
    return session::parseStartValue(kPlayerSettings[axis], text, engine);
  } catch (const session::ScriptError& e) {
    refuse(axis, e.what());
  }
}

// a * b, or nothing when it overflows.
std::optional<uint64_t> product(uint64_t a, uint64_t b) {
  uint64_t result = 0;
  if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
  return result;
}

// The values of an axis as the command line would give them: "all" for its
// whole range, else its values in their order, a run of three or more
// numbers one apart as a range ("0,2,5-9"); items by their texts.
std::string listText(const Grid& grid, size_t axis, const Engine& engine) {
  const std::vector<int>& values = grid.values()[axis];
  const SettingRange range = kPlayerSettings[axis].range(engine);
  std::vector<int> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  if (values.size() > 1 && sorted.front() == range.min && sorted.back() == range.max &&
      static_cast<int>(sorted.size()) == range.max - range.min + 1)
    return "all";
  const bool numbers = kPlayerSettings[axis].kind() != ControlKind::ComboBox;
  std::string out;
  for (size_t j = 0; j < values.size(); ++j) {
    size_t end = j;
    while (numbers && end + 1 < values.size() && values[end + 1] == values[end] + 1) ++end;
    if (!out.empty()) out += ",";
    if (end >= j + 2) {
      out += std::to_string(values[j]) + "-" + std::to_string(values[end]);
      j = end;
    } else {
      out += grid.text(axis, values[j]);
    }
  }
  return out;
}

}  // namespace

std::vector<int> parseAxis(size_t axis, std::string_view text, const Engine& engine) {
  const PlayerSetting& setting = kPlayerSettings[axis];
  std::vector<int> values;
  auto addValue = [&](int value, std::string_view item) {
    if (std::find(values.begin(), values.end(), value) != values.end()) {
      // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of + in Release.
      std::string reason = "\"";
      reason.append(session::excerpt(item)).append("\" is given twice");
      refuse(axis, reason);
    }
    values.push_back(value);
  };
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    const std::string_view item =
        text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    if (item.empty()) refuse(axis, "an empty value in \"" + session::excerpt(text) + "\"");
    // An item's text may hold a dash ("TESSARIN-3"): an item named is no range.
    const bool namesItem = setting.kind() == ControlKind::ComboBox &&
                           session::itemNamed(setting.items(engine), item) >= 0;
    const size_t dash = namesItem ? std::string_view::npos : item.find('-', 1);
    // The values from `low` to `high`; more than a sweep's settings are
    // refused before one is made (an amount's range holds billions).
    const auto addRange = [&](int64_t low, int64_t high) {
      if (high - low + 1 > static_cast<int64_t>(kMaxSettings)) {
        std::string reason = "\"";
        reason.append(session::excerpt(item))
            .append("\" holds ")
            .append(std::to_string(high - low + 1))
            .append(" values; a sweep takes at most ")
            .append(std::to_string(kMaxSettings))
            .append(" settings (give fewer values)");
        refuse(axis, reason);
      }
      for (int64_t v = low; v <= high; ++v) addValue(static_cast<int>(v), std::to_string(v));
    };
    if (item == "all") {
      const SettingRange range = setting.range(engine);
      // An amount's 0 is "not set", never a value to sweep.
      addRange(setting.form() == ValueForm::Amount ? 1 : range.min, range.max);
    } else if (setting.form() != ValueForm::ItemText && dash != std::string_view::npos) {
      const int low = parseValue(axis, item.substr(0, dash), engine);
      const int high = parseValue(axis, item.substr(dash + 1), engine);
      if (low > high) refuse(axis, "the range \"" + session::excerpt(item) + "\" runs backwards");
      addRange(low, high);
    } else {
      addValue(parseValue(axis, item, engine), item);
    }
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return values;
}

Grid Grid::parse(const std::array<std::optional<std::string>, kPlayerSettings.size()>& given,
                 const Engine& engine) {
  std::array<std::vector<int>, kPlayerSettings.size()> values;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    if (given[k])
      values[k] = parseAxis(k, *given[k], engine);
    else
      values[k] = {kPlayerSettings[k].value(engine)};
  }
  return fromValues(values, engine);
}

Grid Grid::fromValues(const std::array<std::vector<int>, kPlayerSettings.size()>& values,
                      const Engine& engine) {
  Grid grid;
  grid.values_ = values;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    grid.startValues_[k] = kPlayerSettings[k].value(engine);
    const SettingRange range = kPlayerSettings[k].range(engine);
    if (values[k].empty()) refuse(k, "no value given");
    for (int v : values[k])
      if (v < range.min || v > range.max)
        refuse(k, std::to_string(v) + " is out of its range " + std::to_string(range.min) + " to " +
                      std::to_string(range.max));
    grid.items_[k] = kPlayerSettings[k].items(engine);
  }
  // The size first, so that a grid too big is refused before it is built:
  // for each mode, the product of the axes it reads.
  std::optional<uint64_t> total = 0;
  for (const int mode : values[0]) {
    std::optional<uint64_t> part = 1;
    for (size_t k = 1; k < kPlayerSettings.size() && part; ++k)
      if (axisCounts(mode, k)) part = product(*part, values[k].size());
    if (!part || !total || __builtin_add_overflow(*total, *part, &*total)) total.reset();
  }
  if (!total || *total > kMaxSettings)
    throw SweepError("the grid has " + (total ? std::to_string(*total) : "too many") +
                     " settings; a sweep takes at most " + std::to_string(kMaxSettings) +
                     " (give fewer values)");
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    grid.allValues_[k] = listText(grid, k, engine);

  grid.settings_.reserve(*total);
  SettingValues current{};
  // Every combination, the last axis moving fastest; an axis the mode does
  // not read at one value: the sequential ones at their start values, the
  // others at the first value given.
  auto walk = [&](auto& self, size_t k) -> void {
    if (k == kPlayerSettings.size()) {
      grid.settings_.push_back(current);
      return;
    }
    if (k > 0 && !axisCounts(current[0], k)) {
      current[k] = onSequentialPanel(kPlayerSettings[k]) ? grid.startValues_[k] : values[k][0];
      self(self, k + 1);
      return;
    }
    for (int v : values[k]) {
      current[k] = v;
      self(self, k + 1);
    }
  };
  walk(walk, 0);
  for (const SettingValues& setting : grid.settings_)
    if (const std::optional<SettingsRefusal> refusal = refuseTogether(setting))
      refuse(indexOf(*refusal->setting), refusal->reason);
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    if (isMoneySetting(kPlayerSettings[k]) && values[k] != std::vector<int>{grid.startValues_[k]})
      grid.money_ = true;
  return grid;
}

bool Grid::axisCounts(int mode, size_t axis) {
  const PlayerSetting& setting = kPlayerSettings[axis];
  if (onSequentialPanel(setting)) return gameRules(mode).sequentialSettings();
  return gameRules(mode).use(setting.member()) == SettingUse::kApplies;
}

std::string Grid::text(size_t axis, int value) const {
  if (kPlayerSettings[axis].kind() == ControlKind::ComboBox)
    return items_[axis][static_cast<size_t>(value)];
  return std::to_string(value);
}

std::string Grid::valueText(size_t i, size_t axis) const {
  if (counts(i, axis)) return text(axis, settings_[i][axis]);
  if (onSequentialPanel(kPlayerSettings[axis])) return "-";
  return allValues_[axis];
}

}  // namespace kelvora::sweep
