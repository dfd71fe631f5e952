// The player's settings: the ten controls of the settings row and of the
// sequential panel that the player changes. Whoever reads or writes them all
// (the input lock, the replay's scripts and options, the window's remembered
// settings and its Tab order) walks this table, so a new setting is one entry
// here; what a reader keeps of its own for each setting lies beside the table
// and is checked against it when it compiles.
//
// The table says where each setting's control is, never what it holds: the
// ranges, the items and the start values are those of the engine's controls.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/engine.h"

namespace kelvora {

// A setting's control, as a member of the engine.
using SettingMember =
    std::variant<ComboBox Engine::*, TrackBar Engine::*, CheckBox Engine::*, SpinEdit Engine::*>;

// The lowest and highest value a setting takes, as its control allows.
struct SettingRange {
  int min;
  int max;
};

class PlayerSetting {
 public:
  // `last`: the end of the input lock enables it after all the others (the
  // window's change reports come in that order). Whether a game mode leaves
  // it disabled is that mode's rule (engine/game_rules.h).
  template <typename C>
  constexpr PlayerSetting(std::string_view name, C Engine::*member, bool last = false)
      : name_(name), member_(member), unlockedLast_(last) {}

  // The control's name, as the form, a script and the journal write it.
  constexpr std::string_view name() const { return name_; }
  constexpr const SettingMember& member() const { return member_; }
  constexpr ControlKind kind() const {
    constexpr ControlKind kKinds[] = {ControlKind::ComboBox, ControlKind::TrackBar,
                                      ControlKind::CheckBox, ControlKind::SpinEdit};
    return kKinds[member_.index()];
  }
  constexpr bool unlockedLast() const { return unlockedLast_; }

  Control& control(Engine& engine) const;
  const Control& control(const Engine& engine) const;
  // The value as a number: a drop-down list's item index, a track bar's
  // position, a check box's 0 or 1, a spin edit's value.
  int value(const Engine& engine) const;
  SettingRange range(const Engine& engine) const;
  // A drop-down list's item texts; none for the other kinds.
  const std::vector<std::string>& items(const Engine& engine) const;
  // The player changes the setting of `engine` to `value` (as value() gives
  // it) by `hand`, the engine's user input: false where the engine refuses it.
  bool userSet(EngineInput& hand, const Engine& engine, int value) const;

 private:
  std::string_view name_;
  SettingMember member_;
  bool unlockedLast_;
};

// In the order in which the replay's scripts, its options and the sweep's
// grid name them: the settings row, then the sequential panel.
inline constexpr std::array<PlayerSetting, 10> kPlayerSettings{{
    {"Game_Mode", &Engine::Game_Mode},
    {"Betting_System", &Engine::Betting_System},
    {"SafeLevel", &Engine::SafeLevel},
    {"Fixed_Matrix", &Engine::Fixed_Matrix, true},
    {"Initial_Bet", &Engine::Initial_Bet},
    {"Mode3_Reset", &Engine::Mode3_Reset},
    {"Increase_Till", &Engine::Increase_Till},
    {"Progression", &Engine::Progression},
    {"Sequential_Losses", &Engine::Sequential_Losses},
    {"Sequential_Wins", &Engine::Sequential_Wins},
}};

// The index of the setting whose control is `member`; kPlayerSettings.size()
// for a control that is not a player setting.
constexpr size_t indexOfSetting(const SettingMember& member) {
  size_t k = 0;
  while (k < kPlayerSettings.size() && kPlayerSettings[k].member() != member) ++k;
  return k;
}

// The entry of the setting whose control is `member`; a control that is not
// a player setting does not compile.
consteval const PlayerSetting& playerSetting(const SettingMember& member) {
  const size_t k = indexOfSetting(member);
  if (k == kPlayerSettings.size()) throw "not a player setting";
  return kPlayerSettings[k];
}

// A reader's own order of the settings, as pointers into kPlayerSettings;
// `order` must name every setting once, or the program does not compile.
template <size_t N>
consteval std::array<const PlayerSetting*, N> settingsInOrder(
    const std::array<SettingMember, N>& order) {
  static_assert(N == kPlayerSettings.size(), "an order names every setting");
  std::array<const PlayerSetting*, N> settings{};
  for (size_t i = 0; i < N; ++i) {
    const size_t k = indexOfSetting(order[i]);
    if (k == kPlayerSettings.size()) throw "not a player setting";
    for (size_t j = 0; j < i; ++j)
      if (settings[j] == &kPlayerSettings[k]) throw "a setting named twice";
    settings[i] = &kPlayerSettings[k];
  }
  return settings;
}

// The settings in the order the form makes them (the settings row, then the
// sequential panel), in which the input lock takes them and gives them back.
inline constexpr std::array<const PlayerSetting*, kPlayerSettings.size()> kFormOrder =
    settingsInOrder<kPlayerSettings.size()>({{
        &Engine::Initial_Bet,
        &Engine::Game_Mode,
        &Engine::Betting_System,
        &Engine::SafeLevel,
        &Engine::Fixed_Matrix,
        &Engine::Mode3_Reset,
        &Engine::Increase_Till,
        &Engine::Progression,
        &Engine::Sequential_Losses,
        &Engine::Sequential_Wins,
    }});
// kFormOrder[kFirstOnPanel] and the settings after it sit on the sequential panel (Panel1).
inline constexpr size_t kFirstOnPanel = 5;

// Whether a setting sits on the sequential panel (and counts only in "Sequential 3.2").
constexpr bool onSequentialPanel(const PlayerSetting& setting) {
  for (size_t i = kFirstOnPanel; i < kFormOrder.size(); ++i)
    if (kFormOrder[i] == &setting) return true;
  return false;
}

namespace settings_detail {

// The control of the I-th setting of `order`, reached as a plain member.
template <const auto& order, size_t I>
Control& control(Engine& engine) {
  constexpr const SettingMember& member = order[I]->member();
  return engine.*std::get<member.index()>(member);
}

template <const auto& order, size_t First, typename F, size_t... I>
void forEach(Engine& engine, F& f, std::index_sequence<I...>) {
  (f(*order[First + I], control<order, First + I>(engine)), ...);
}

}  // namespace settings_detail

// Runs `f(setting, control)` for each setting of `order` (an array of
// pointers into kPlayerSettings, as settingsInOrder makes it) from `First` to
// before `Last`, in its order. Each control is reached as a plain member of
// the engine, with no dispatch on its type at run time: the input lock does
// this on every spin.
template <const auto& order, size_t First = 0, size_t Last = order.size(), typename F>
void forEachSetting(Engine& engine, F&& f) {
  static_assert(First <= Last && Last <= order.size());
  settings_detail::forEach<order, First>(engine, f, std::make_index_sequence<Last - First>{});
}

}  // namespace kelvora
