// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a test puts the engine in a state that play would reach only
// after many spins (row 19 of a progression, a full sequence, a balance near
// the edge of the range): the counters and the controls that hold the values
// of a spin, named as the engine names them and written in one call.
//
//   EngineSetup{.Progression_Step = 4, .Stake = 48, .betShown = "48"}.applyTo(engine);
//
// A field left out keeps the engine's value. Fields are set in the order they
// are declared (the engine's), which is the order a designated list must
// follow. Writing through here rather than member by member keeps every
// test's shortcut past play in one place, to change with the engine's fields.
// A test that checks what one operation does to a counter reads it from the
// engine as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace kelvora::testing {

struct EngineSetup {
  std::optional<int32_t> Loss_Streak = {};
  std::optional<int32_t> Last_Spin_Won = {};
  std::optional<int32_t> Light_Number = {};
  std::optional<int32_t> Bet_Active = {};
  std::optional<int64_t> Balance_Amount = {};
  std::optional<int64_t> Balance_Peak = {};
  std::optional<int64_t> Stake = {};
  std::optional<int32_t> Progression_Step = {};
  std::optional<int32_t> Sequence_Length = {};
  std::optional<int32_t> Last_Light_First = {};
  std::optional<int32_t> Seq_Win_Count = {};
  std::optional<int32_t> Seq_Loss_Count = {};
  std::optional<int32_t> Seq_Step_Due = {};
  std::optional<int32_t> Square_Table = {};
  // The number just spun (CurrentNum's tag), the bet shown (Bet's caption)
  // and the numbers proposed (Prediction_List).
  std::optional<int32_t> spun = {};
  std::optional<std::string> betShown = {};
  std::optional<std::vector<int>> proposal = {};

  void applyTo(Engine& e) const {
    auto put = [](auto& field, const auto& value) {
      if (value) field = *value;
    };
    put(e.Loss_Streak, Loss_Streak);
    put(e.Last_Spin_Won, Last_Spin_Won);
    put(e.Light_Number, Light_Number);
    put(e.Bet_Active, Bet_Active);
    put(e.Balance_Amount, Balance_Amount);
    put(e.Balance_Peak, Balance_Peak);
    put(e.Stake, Stake);
    put(e.Progression_Step, Progression_Step);
    put(e.Sequence_Length, Sequence_Length);
    put(e.Last_Light_First, Last_Light_First);
    put(e.Seq_Win_Count, Seq_Win_Count);
    put(e.Seq_Loss_Count, Seq_Loss_Count);
    put(e.Seq_Step_Due, Seq_Step_Due);
    put(e.Square_Table, Square_Table);
    if (spun) e.CurrentNum.setTag(*spun);
    if (betShown) e.Bet.setCaption(*betShown);
    if (proposal) {
      std::vector<std::string> lines;
      for (int n : *proposal) lines.push_back(std::to_string(n));
      e.Prediction_List.assign(lines);
    }
  }
};

}  // namespace kelvora::testing
