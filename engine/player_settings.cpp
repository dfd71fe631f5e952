// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/player_settings.h"

#include "engine/game_rules.h"
#include "engine/scheduler.h"

namespace kelvora {

namespace {

// items() returns a reference, so its empty answer has to be an object that outlives the call.
const std::vector<std::string> kNoItems;

}  // namespace

// member_ holds a pointer to a member of Engine, one of several control types; the visit applies
// it to this engine and returns the control as its base class.
Control& PlayerSetting::control(Engine& engine) const {
  return std::visit([&engine](auto member) -> Control& { return engine.*member; }, member_);
}

const Control& PlayerSetting::control(const Engine& engine) const {
  return std::visit([&engine](auto member) -> const Control& { return engine.*member; }, member_);
}

// Brings the four kinds of control to one int, the form in which settings are stored and compared;
// a check box reads 1 when checked, else 0.
int PlayerSetting::value(const Engine& engine) const {
  struct Value {
    const Engine& e;
    int operator()(ComboBox Engine::*m) const { return (e.*m).itemIndex(); }
    int operator()(TrackBar Engine::*m) const { return (e.*m).position(); }
    int operator()(CheckBox Engine::*m) const { return (e.*m).checked() ? 1 : 0; }
    int operator()(SpinEdit Engine::*m) const { return (e.*m).value(); }
  };
  return std::visit(Value{engine}, member_);
}

// Both ends are included: a combo box of 3 items gives 0 to 2, and one without items gives 0 to
// -1, a range that holds no value.
SettingRange PlayerSetting::range(const Engine& engine) const {
  struct Range {
    const Engine& e;
    SettingRange operator()(ComboBox Engine::*m) const {
      return {0, static_cast<int>((e.*m).items().size()) - 1};
    }
    SettingRange operator()(TrackBar Engine::*m) const { return {(e.*m).min(), (e.*m).max()}; }
    SettingRange operator()(CheckBox Engine::*) const { return {0, 1}; }
    SettingRange operator()(SpinEdit Engine::*m) const {
      return {(e.*m).minValue(), (e.*m).maxValue()};
    }
  };
  return std::visit(Range{engine}, member_);
}

const std::vector<std::string>& PlayerSetting::items(const Engine& engine) const {
  if (const auto* box = std::get_if<ComboBox Engine::*>(&member_)) return (engine.**box).items();
  return kNoItems;
}

// The engine is const here and only names the control; the change itself goes through `hand`, as a
// user's input, whose answer is returned. For a check box any value but 0 means checked.
bool PlayerSetting::userSet(EngineInput& hand, const Engine& engine, int value) const {
  struct Set {
    EngineInput& hand;
    const Engine& e;
    int v;
    bool operator()(ComboBox Engine::*m) const { return hand.userSelect(e.*m, v); }
    bool operator()(TrackBar Engine::*m) const { return hand.userSetPosition(e.*m, v); }
    bool operator()(CheckBox Engine::*m) const { return hand.userSetChecked(e.*m, v != 0); }
    bool operator()(SpinEdit Engine::*m) const { return hand.userSetValue(e.*m, v); }
  };
  return std::visit(Set{hand, engine, value}, member_);
}

SettingValues settingValues(const Engine& engine) {
  SettingValues values{};
  for (const PlayerSetting& setting : kPlayerSettings)
    values[indexOf(setting)] = setting.value(engine);
  return values;
}

// Enters values as a user would, so a control has to be enabled when its turn comes. Settings that
// some mode turns off are tried on both sides of the mode change: before it for one that the new
// mode turns off, after it for one that the old mode held disabled.
void enterSettings(EngineInput& hand, const Engine& engine, const SettingValues& values) {
  const auto enter = [&](const PlayerSetting& setting) {
    const int value = values[indexOf(setting)];
    // A value that already stands makes no input, so the second pass repeats nothing that the
    // first one achieved.
    if (setting.value(engine) != value) setting.userSet(hand, engine, value);
  };
  const PlayerSetting& mode = playerSetting(&Engine::Game_Mode);
  // Those some mode turns off, last in the table first (Fixed Matrix, then
  // the Betting System): the order a session's journal has always kept them in.
  const auto aroundTheMode = [&] {
    for (auto setting = kPlayerSettings.rbegin(); setting != kPlayerSettings.rend(); ++setting)
      if (someModeTurnsOff(setting->member())) enter(*setting);
  };
  aroundTheMode();
  enter(mode);
  aroundTheMode();
  // The mode is skipped by address, which works because playerSetting returns the table's own
  // entry.
  for (const PlayerSetting& setting : kPlayerSettings)
    if (&setting != &mode && !someModeTurnsOff(setting.member())) enter(setting);
}

// Judges values against each other, before any is entered, and reports the first conflict only. A
// bankroll or table maximum of 0 switches its check off, and equal values pass: with a bankroll of
// 100, a stop loss of 100 is accepted and 101 refused.
std::optional<SettingsRefusal> refuseTogether(const SettingValues& values) {
  const auto valueOf = [&values](const PlayerSetting& setting) { return values[indexOf(setting)]; };
  const PlayerSetting& bankroll = playerSetting(&Engine::Bankroll);
  const PlayerSetting& stopLoss = playerSetting(&Engine::Stop_Loss);
  const PlayerSetting& tableMax = playerSetting(&Engine::Table_Max);
  const PlayerSetting& initialBet = playerSetting(&Engine::Initial_Bet);
  if (valueOf(bankroll) > 0 && valueOf(stopLoss) > valueOf(bankroll))
    return SettingsRefusal{&stopLoss, std::to_string(valueOf(stopLoss)) +
                                          " is more than the bankroll, " +
                                          std::to_string(valueOf(bankroll))};
  if (valueOf(tableMax) > 0 && valueOf(tableMax) < valueOf(initialBet))
    return SettingsRefusal{&tableMax, std::to_string(valueOf(tableMax)) +
                                          " is below the initial bet, " +
                                          std::to_string(valueOf(initialBet))};
  return std::nullopt;
}

// One engine, made at the first call and shared by all later ones, to read starting values from.
// The clock is declared first because the engine is built on it and must be destroyed before it.
const Engine& engineAtStart() {
  static VirtualScheduler clock{0};
  static const Engine fresh(clock);
  return fresh;
}

// The name must match exactly, letter case included; nullptr when no setting has it.
const PlayerSetting* findSetting(std::string_view name) {
  for (const PlayerSetting& setting : kPlayerSettings)
    if (setting.name() == name) return &setting;
  return nullptr;
}

}  // namespace kelvora
