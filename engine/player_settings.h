// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings: the controls of the bet row, the settings row and
// the sequential panel that the player changes, and the table's maximum and
// the player's money, set apart from the form. This table is the one
// list of them: the input lock, the replay's scripts, journals and options,
// the sweep's grid and its columns, the window's remembered settings and its
// Tab order all walk it, so a new setting is one entry here.
//
// The table says where each setting's control is and how each reader names
// it, never what it holds: the ranges, the items and the start values are
// those of the engine's controls.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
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

// How a setting's value is written in a script (a `set` line), on the
// command lines and in a sweep's grid.
enum class ValueForm {
  ItemIndex,  // a drop-down list's item number
  ItemText,   // a drop-down list's item text, exactly
  Number,     // a track bar's position or a spin edit's value, in its range
  Flag,       // a check box: 0 or 1
  // An amount of money in a spin edit: a whole number from 1 to its
  // control's largest; the control's 0 is "not set", which is never written.
  Amount,
};

// Where a setting's control sits on the form.
enum class SettingPlace {
  BetRow,           // beside the bet: Init. Bet
  SettingsRow,      // the row of drop-downs, the track bar and the check box
  SequentialPanel,  // the sequential settings (Panel1), which only a mode with a sequence reads
  // The table and the player's money: not on the form, never locked by a
  // lighting run, and with none of them set play is as it always was.
  TableAndBankroll,
};

// What each reader calls a setting.
struct SettingNames {
  std::string_view control;  // "SafeLevel": the form, a script's `set` line, the journal
  std::string_view option;   // "--safe-level": the command lines of the replay and the sweep
  std::string_view column;   // "safe_level": the sweep's table, CSV columns and JSONL keys
  std::string_view key;      // "safeLevel": the window's remembered settings, under "settings/"
};

// How the tools' help tells a setting's values.
struct SettingHelp {
  // The value as the replay's help writes it ("K"); empty where the replay
  // takes no option for the setting (the sequential panel).
  std::string_view placeholder;
  // What a list of its values is, in the sweep's help ("Safe Levels").
  std::string_view values;
};

class PlayerSetting {
 public:
  // `last`: the end of the input lock enables it after all the others (the
  // window's change reports come in that order). Whether a game mode leaves
  // it disabled is that mode's rule (engine/game_rules.h).
  template <typename C>
  constexpr PlayerSetting(C Engine::*member, SettingNames names, ValueForm form, SettingPlace place,
                          SettingHelp help, bool last = false)
      : member_(member),
        names_(names),
        form_(form),
        place_(place),
        help_(help),
        unlockedLast_(last) {}

  // The control's name, as the form, a script and the journal write it.
  constexpr std::string_view name() const { return names_.control; }
  constexpr const SettingNames& names() const { return names_; }
  constexpr ValueForm form() const { return form_; }
  constexpr SettingPlace place() const { return place_; }
  constexpr const SettingHelp& help() const { return help_; }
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
  SettingMember member_;
  SettingNames names_;
  ValueForm form_;
  SettingPlace place_;
  SettingHelp help_;
  bool unlockedLast_;
};

// In the order in which the replay's scripts, its options and the sweep's
// grid name them: the settings row and the bet, then the sequential panel.
inline constexpr std::array<PlayerSetting, 15> kPlayerSettings{{
    {&Engine::Game_Mode,
     {"Game_Mode", "--mode", "mode", "gameMode"},
     ValueForm::ItemIndex,
     SettingPlace::SettingsRow,
     {"I", "game modes by item number"}},
    {&Engine::Betting_System,
     {"Betting_System", "--system", "system", "bettingSystem"},
     ValueForm::ItemText,
     SettingPlace::SettingsRow,
     {"NAME", "progression systems"}},
    {&Engine::SafeLevel,
     {"SafeLevel", "--safe-level", "safe_level", "safeLevel"},
     ValueForm::Number,
     SettingPlace::SettingsRow,
     {"K", "Safe Levels"}},
    {&Engine::Fixed_Matrix,
     {"Fixed_Matrix", "--fixed-matrix", "fixed_matrix", "fixedMatrix"},
     ValueForm::Flag,
     SettingPlace::SettingsRow,
     {"B", "Fixed Matrix off (0) or on (1)"},
     true},
    {&Engine::Initial_Bet,
     {"Initial_Bet", "--initial-bet", "initial_bet", "initialBet"},
     ValueForm::Number,
     SettingPlace::BetRow,
     {"V", "initial bets"}},
    {&Engine::Mode3_Reset,
     {"Mode3_Reset", "--reset-on", "reset_on", "mode3Reset"},
     ValueForm::ItemText,
     SettingPlace::SequentialPanel,
     {"", "Sequential 3.2: Reset on"}},
    {&Engine::Increase_Till,
     {"Increase_Till", "--increase-till", "increase_till", "increaseTill"},
     ValueForm::Number,
     SettingPlace::SequentialPanel,
     {"", "Sequential 3.2: Increase till"}},
    {&Engine::Progression,
     {"Progression", "--progression", "progression", "progression"},
     ValueForm::ItemText,
     SettingPlace::SequentialPanel,
     {"", "Sequential 3.2: Progression"}},
    {&Engine::Sequential_Losses,
     {"Sequential_Losses", "--m-count", "m_count", "sequentialLosses"},
     ValueForm::Number,
     SettingPlace::SequentialPanel,
     {"", "Sequential 3.2: M. Count"}},
    {&Engine::Sequential_Wins,
     {"Sequential_Wins", "--w-count", "w_count", "sequentialWins"},
     ValueForm::Number,
     SettingPlace::SequentialPanel,
     {"", "Sequential 3.2: W. Count"}},
    {&Engine::Bankroll,
     {"Bankroll", "--bankroll", "bankroll", "bankroll"},
     ValueForm::Amount,
     SettingPlace::TableAndBankroll,
     {"AMOUNT", "bankrolls"}},
    {&Engine::Stop_Loss,
     {"Stop_Loss", "--stop-loss", "stop_loss", "stopLoss"},
     ValueForm::Amount,
     SettingPlace::TableAndBankroll,
     {"AMOUNT", "stop-losses"}},
    {&Engine::Take_Profit,
     {"Take_Profit", "--take-profit", "take_profit", "takeProfit"},
     ValueForm::Amount,
     SettingPlace::TableAndBankroll,
     {"AMOUNT", "take-profits"}},
    {&Engine::Table_Max,
     {"Table_Max", "--table-max", "table_max", "tableMax"},
     ValueForm::Amount,
     SettingPlace::TableAndBankroll,
     {"AMOUNT", "table maximums"}},
    {&Engine::At_Max,
     {"At_Max", "--at-max", "at_max", "atMax"},
     ValueForm::ItemText,
     SettingPlace::TableAndBankroll,
     {"RULE", "rules at the table maximum"}},
}};

// Each entry's value form is one its control takes.
consteval bool formsFitTheControls() {
  for (const PlayerSetting& setting : kPlayerSettings) {
    const ValueForm form = setting.form();
    const bool fits = setting.kind() == ControlKind::ComboBox
                          ? form == ValueForm::ItemIndex || form == ValueForm::ItemText
                      : setting.kind() == ControlKind::CheckBox ? form == ValueForm::Flag
                      : setting.kind() == ControlKind::SpinEdit
                          ? form == ValueForm::Number || form == ValueForm::Amount
                          : form == ValueForm::Number;
    if (!fits) return false;
  }
  return true;
}
static_assert(formsFitTheControls());

// No two settings share a name of any reader's.
consteval bool namesAreDistinct() {
  for (size_t i = 0; i < kPlayerSettings.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      const SettingNames& a = kPlayerSettings[i].names();
      const SettingNames& b = kPlayerSettings[j].names();
      if (a.control == b.control || a.option == b.option || a.column == b.column || a.key == b.key)
        return false;
    }
  return true;
}
static_assert(namesAreDistinct());

// One value a setting, in the order of kPlayerSettings, as PlayerSetting::value gives it.
using SettingValues = std::array<int, kPlayerSettings.size()>;

// The values of the settings of `engine`.
SettingValues settingValues(const Engine& engine);

// Enters `values` into `engine` by `hand`, its user input, as the player's
// own changes, in the order the game mode needs: first the settings some
// game mode turns off (so that a mode about to turn one off does not refuse
// the value wanted for it), then the game mode, then those again (one that
// the mode left before refused its change), then the others in the table's
// order. A setting that
// already holds its value is left alone: the change would do nothing, yet a
// session's journal would keep it. A value the controls refuse is left as it
// is.
void enterSettings(EngineInput& hand, const Engine& engine, const SettingValues& values);

// Why a set of values cannot be played together: the setting at fault and
// the reason, its value named ("500 is more than the bankroll, 100").
struct SettingsRefusal {
  const PlayerSetting* setting = nullptr;
  std::string reason;
};
// The table and the player's money against the other settings: a stop-loss
// larger than the bankroll, a table maximum below the initial bet. Nothing
// when the values go together (a value not set goes with any).
std::optional<SettingsRefusal> refuseTogether(const SettingValues& values);

// An engine as the program starts, nothing played: the start values, the
// ranges and the items of the settings, for whoever tells or checks them
// (the tools' help, the window's remembered settings).
const Engine& engineAtStart();

// The entry of the setting whose control is named `name`; nullptr for none.
const PlayerSetting* findSetting(std::string_view name);

// The index of a setting in kPlayerSettings (and in SettingValues).
constexpr size_t indexOf(const PlayerSetting& setting) {
  return static_cast<size_t>(&setting - kPlayerSettings.data());
}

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

// Whether a setting is one of the table and the player's money.
constexpr bool isMoneySetting(const PlayerSetting& setting) {
  return setting.place() == SettingPlace::TableAndBankroll;
}

// How many settings sit on the form.
inline constexpr size_t kOnTheForm = [] {
  size_t n = 0;
  for (const PlayerSetting& setting : kPlayerSettings) n += isMoneySetting(setting) ? 0u : 1u;
  return n;
}();

// The settings on the form, in the order it makes them (the bet row, the
// settings row, then the sequential panel), in which the input lock takes
// them and gives them back and the window's Tab key passes over them.
inline constexpr std::array<const PlayerSetting*, kOnTheForm> kFormOrder = [] {
  std::array<const PlayerSetting*, kOnTheForm> order{};
  size_t next = 0;
  for (const SettingPlace place :
       {SettingPlace::BetRow, SettingPlace::SettingsRow, SettingPlace::SequentialPanel})
    for (const PlayerSetting& setting : kPlayerSettings)
      if (setting.place() == place) order[next++] = &setting;
  return order;
}();
// kFormOrder[kFirstOnPanel] and the settings after it sit on the sequential panel (Panel1).
inline constexpr size_t kFirstOnPanel = [] {
  size_t k = 0;
  while (kFormOrder[k]->place() != SettingPlace::SequentialPanel) ++k;
  return k;
}();

// Whether a setting sits on the sequential panel (and counts only in a mode
// that reads the sequential settings).
constexpr bool onSequentialPanel(const PlayerSetting& setting) {
  return setting.place() == SettingPlace::SequentialPanel;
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
// pointers into kPlayerSettings, as kFormOrder is) from `First` to
// before `Last`, in its order. Each control is reached as a plain member of
// the engine, with no dispatch on its type at run time: the input lock does
// this on every spin.
template <const auto& order, size_t First = 0, size_t Last = order.size(), typename F>
void forEachSetting(Engine& engine, F&& f) {
  static_assert(First <= Last && Last <= order.size());
  settings_detail::forEach<order, First>(engine, f, std::make_index_sequence<Last - First>{});
}

}  // namespace kelvora
