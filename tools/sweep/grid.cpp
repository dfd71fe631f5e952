#include "tools/sweep/grid.h"

#include <algorithm>

#include "engine/engine.h"
#include "tools/replay/excerpt.h"

namespace kelvora::sweep {

namespace {

using replay::Setting;
using replay::ValueForm;

[[noreturn]] void refuse(size_t axis, const std::string& reason) {
  throw SweepError(std::string(kAxes[axis].option) + ": " + reason);
}

int parseValue(size_t axis, std::string_view text, const Engine& engine) {
  try {
    return replay::parseSettingValue(kSettings[axis], text, engine);
  } catch (const replay::ScriptError& e) {
    refuse(axis, e.what());
  }
}

// a * b, or nothing when it overflows.
std::optional<uint64_t> product(uint64_t a, uint64_t b) {
  uint64_t result = 0;
  if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
  return result;
}

}  // namespace

std::vector<int> parseAxis(size_t axis, std::string_view text, const Engine& engine) {
  const Setting& setting = kSettings[axis];
  std::vector<int> values;
  auto addValue = [&](int value, std::string_view item) {
    if (std::find(values.begin(), values.end(), value) != values.end())
      refuse(axis, "\"" + replay::excerpt(item) + "\" is given twice");
    values.push_back(value);
  };
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    const std::string_view item =
        text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    if (item.empty()) refuse(axis, "an empty value in \"" + replay::excerpt(text) + "\"");
    const size_t dash = item.find('-', 1);
    if (item == "all") {
      const replay::SettingBounds bounds = replay::settingBounds(setting, engine);
      for (int64_t v = bounds.min; v <= bounds.max; ++v)
        addValue(static_cast<int>(v), std::to_string(v));
    } else if (setting.form != ValueForm::ItemText && dash != std::string_view::npos) {
      const int low = parseValue(axis, item.substr(0, dash), engine);
      const int high = parseValue(axis, item.substr(dash + 1), engine);
      if (low > high) refuse(axis, "the range \"" + replay::excerpt(item) + "\" runs backwards");
      for (int v = low; v <= high; ++v) addValue(v, std::to_string(v));
    } else {
      addValue(parseValue(axis, item, engine), item);
    }
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return values;
}

Grid Grid::parse(const std::array<std::optional<std::string>, kSettings.size()>& given,
                 const Engine& engine) {
  std::array<std::vector<int>, kSettings.size()> values;
  for (size_t k = 0; k < kSettings.size(); ++k) {
    if (given[k])
      values[k] = parseAxis(k, *given[k], engine);
    else
      values[k] = {kPlayerSettings[k].value(engine)};
  }
  return fromValues(values, engine);
}

Grid Grid::fromValues(const std::array<std::vector<int>, kSettings.size()>& values,
                      const Engine& engine) {
  Grid grid;
  grid.values_ = values;
  for (size_t k = 0; k < kSettings.size(); ++k) {
    grid.startValues_[k] = kPlayerSettings[k].value(engine);
    const replay::SettingBounds bounds = replay::settingBounds(kSettings[k], engine);
    if (values[k].empty()) refuse(k, "no value given");
    for (int v : values[k])
      if (v < bounds.min || v > bounds.max)
        refuse(k, std::to_string(v) + " is out of its range " + std::to_string(bounds.min) +
                      " to " + std::to_string(bounds.max));
    grid.items_[k] = kPlayerSettings[k].items(engine);
  }
  // The size first, so that a grid too big is refused before it is built.
  std::optional<uint64_t> general = 1, sequential = 1;
  for (size_t k = 1; k < kSettings.size(); ++k) {
    std::optional<uint64_t>& part = kAxes[k].sequential ? sequential : general;
    if (part) part = product(*part, values[k].size());
  }
  const auto sequentialModes =
      static_cast<uint64_t>(std::count_if(values[0].begin(), values[0].end(), [](int mode) {
        return gameRules(mode).sequentialSettings();
      }));
  std::optional<uint64_t> modeCount =
      sequential ? product(sequentialModes, *sequential) : std::nullopt;
  if (modeCount &&
      __builtin_add_overflow(*modeCount, values[0].size() - sequentialModes, &*modeCount))
    modeCount.reset();
  const std::optional<uint64_t> total =
      modeCount && general ? product(*modeCount, *general) : std::nullopt;
  if (!total || *total > kMaxSettings)
    throw SweepError("the grid has " + (total ? std::to_string(*total) : "too many") +
                     " settings; a sweep takes at most " + std::to_string(kMaxSettings) +
                     " (give fewer values)");

  grid.settings_.reserve(*total);
  SettingValues current{};
  // Every combination, the last axis moving fastest; the sequential axes
  // only under the sequential mode, at their start values elsewhere.
  auto walk = [&](auto& self, size_t k) -> void {
    if (k == kSettings.size()) {
      grid.settings_.push_back(current);
      return;
    }
    if (kAxes[k].sequential && !gameRules(current[0]).sequentialSettings()) {
      current[k] = grid.startValues_[k];
      self(self, k + 1);
      return;
    }
    for (int v : values[k]) {
      current[k] = v;
      self(self, k + 1);
    }
  };
  walk(walk, 0);
  return grid;
}

std::string Grid::text(size_t axis, int value) const {
  if (kSettings[axis].form == ValueForm::ItemText) return items_[axis][static_cast<size_t>(value)];
  return std::to_string(value);
}

std::vector<replay::Event> Grid::changes(size_t i) const {
  std::vector<replay::Event> events;
  for (size_t k = 0; k < kSettings.size(); ++k) {
    if (kAxes[k].sequential && !sequential(i)) continue;
    replay::Event event;
    event.kind = replay::EventKind::Set;
    event.setting = &kSettings[k];
    event.value = settings_[i][k];
    events.push_back(event);
  }
  return events;
}

}  // namespace kelvora::sweep
