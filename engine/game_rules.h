// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the game modes: one row a mode, in the order of Game_Mode's
// items (Engine::GameModeItem). Whatever depends on the mode chosen (the
// spin's step, the bets, the undo, the proposal, the input lock, the play
// check, the window, the tools) asks its row, and no other code names a
// mode. A new mode is an item of Game_Mode with its enum item, a row here
// and, if it proposes in a way of its own, its run.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "engine/engine.h"

namespace kelvora {

// How a mode proposes the numbers the next spin is scored against.
enum class ProposalRun : uint8_t {
  // 18 different numbers drawn from the whole wheel (Analize_Mode2, Timer_Mode2).
  kWheel,
  // Six numbers from each third of the field, from the thirds in turn
  // (Analize_Classic, Timer_Classic).
  kThirds,
  // A sequence that grows by one number drawn a spin up to "Increase till:"
  // and stays lit from spin to spin; its stake climbs by the sequential
  // settings (Analize_Sequential, Sequential_Timer, Calc_Bet_Sequential).
  kSequence,
  // The spun number's line of the relation square in use; a lost live bet
  // moves on to the next square (SquareConvert, SquareTimer, SquareChange).
  kSquare,
  // No mode (an item index outside the list): a spin is entered, nothing more.
  kNone,
};

// What a mode makes of a setting.
enum class SettingUse : uint8_t {
  kApplies,  // play reads it
  kInert,    // play never reads it; its control is left enabled
  kOff,      // play never reads it, and its control is disabled in the mode
};

// Eight bytes, so that a row is found by one scaled index (the lighting
// runs ask on every tick).
struct alignas(8) GameRules {
  int8_t item;  // its item of Game_Mode (Engine::GameModeItem); -1 for no mode
  ProposalRun run;
  // "Numbers:" and Sequential_Numbers_Count show, and Sequence_Length counts
  // the numbers of the proposal.
  bool showsCount;
  // A live bet's stakes, the stake on every number of the proposal, leave
  // the balances before the spin is scored (Calc_Balance).
  bool debitsStakes;
  // Relights the same proposal after a hit.
  SettingUse fixedMatrix;
  // Holds a proposal back, drawn and not lit, until enough misses in a row.
  SettingUse safeLevel;
  // Moves the bet after each live bet.
  SettingUse bettingSystem;

  // The sequential settings ("Reset on:", "Increase till:", "Progression:",
  // "M. Count:", "W. Count:") are read by the sequence's run alone, and the
  // panel that holds them shows with it.
  constexpr bool sequentialSettings() const { return run == ProposalRun::kSequence; }

  // What this mode makes of the setting whose control is `member`; a
  // control the row does not name applies.
  template <typename C>
  constexpr SettingUse use(C Engine::*member) const {
    if constexpr (std::is_same_v<C, CheckBox>) {
      if (member == &Engine::Fixed_Matrix) return fixedMatrix;
    } else if constexpr (std::is_same_v<C, TrackBar>) {
      if (member == &Engine::SafeLevel) return safeLevel;
    } else if constexpr (std::is_same_v<C, ComboBox>) {
      if (member == &Engine::Betting_System) return bettingSystem;
    }
    return SettingUse::kApplies;
  }
  // The same for a setting's control held as a variant (PlayerSetting::member()).
  template <typename... C>
  constexpr SettingUse use(const std::variant<C Engine::*...>& member) const {
    return std::visit([this](auto m) { return this->use(m); }, member);
  }

  // Whether the setting whose control is `member` is disabled while this
  // mode is chosen (its change of mode and the end of every input lock).
  template <typename Member>
  constexpr bool turnsOff(const Member& member) const {
    return use(member) == SettingUse::kOff;
  }
};

inline constexpr auto kGameRules = std::to_array<GameRules>({
    // "Smart 2021 (3.2)"
    {.item = Engine::kSmart2021,
     .run = ProposalRun::kWheel,
     .showsCount = false,
     .debitsStakes = false,
     .fixedMatrix = SettingUse::kApplies,
     .safeLevel = SettingUse::kApplies,
     .bettingSystem = SettingUse::kApplies},
    // "Equal field (3.2)"
    {.item = Engine::kEqualField,
     .run = ProposalRun::kThirds,
     .showsCount = false,
     .debitsStakes = false,
     .fixedMatrix = SettingUse::kApplies,
     .safeLevel = SettingUse::kApplies,
     .bettingSystem = SettingUse::kApplies},
    // "Sequential 3.2": the sequence is lit from its first number, whatever
    // the misses, and never relit as a fixed matrix; its stake climbs a
    // table of its own ("Progression:"), so the Betting System is off.
    {.item = Engine::kSequential,
     .run = ProposalRun::kSequence,
     .showsCount = true,
     .debitsStakes = true,
     .fixedMatrix = SettingUse::kInert,
     .safeLevel = SettingUse::kInert,
     .bettingSystem = SettingUse::kOff},
    // "TESSARIN-3": the spun number's line is proposed after every spin,
    // never a fixed matrix.
    {.item = Engine::kTessarin3,
     .run = ProposalRun::kSquare,
     .showsCount = true,
     .debitsStakes = false,
     .fixedMatrix = SettingUse::kOff,
     .safeLevel = SettingUse::kApplies,
     .bettingSystem = SettingUse::kApplies},
});

// The rules when the item index is outside Game_Mode's list: nothing is
// proposed, scored or bet, and no setting is disabled.
inline constexpr GameRules kNoGameMode{.item = -1,
                                       .run = ProposalRun::kNone,
                                       .showsCount = false,
                                       .debitsStakes = false,
                                       .fixedMatrix = SettingUse::kInert,
                                       .safeLevel = SettingUse::kInert,
                                       .bettingSystem = SettingUse::kInert};

consteval bool rowsFollowTheItems() {
  for (size_t i = 0; i < kGameRules.size(); ++i)
    if (kGameRules[i].item != static_cast<int>(i)) return false;
  return true;
}
static_assert(rowsFollowTheItems(), "one row a game mode, in the order of Game_Mode's items");
static_assert(sizeof(GameRules) == 8);

// The rules of Game_Mode's item `item`.
constexpr const GameRules& gameRules(int item) {
  return item >= 0 && item < static_cast<int>(kGameRules.size())
             ? kGameRules[static_cast<size_t>(item)]
             : kNoGameMode;
}
// The rules of the mode chosen in `engine`.
inline const GameRules& gameRules(const Engine& engine) {
  return gameRules(engine.Game_Mode.itemIndex());
}

// Whether some mode disables the setting whose control is `member`.
template <typename Member>
constexpr bool someModeTurnsOff(const Member& member) {
  for (const GameRules& rules : kGameRules)
    if (rules.turnsOff(member)) return true;
  return false;
}

}  // namespace kelvora
