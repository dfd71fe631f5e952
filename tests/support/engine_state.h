// SPDX-License-Identifier: GPL-3.0-or-later
// The whole state of an engine as text: every control's properties and every
// counter, so that two engines can be compared in one assertion that names
// what differs.
#pragma once

#include <string>

#include "engine/engine.h"

namespace kelvora::testing {

// Walks the controls in the engine's own order and writes one line for each: its name, three
// properties common to all kinds, then those its kind adds. One last line holds the counters, the
// tally's figures, the dialog's file name and the numbers waiting. The order of the controls is
// part of the text, so two engines must list them alike to compare equal.
inline std::string engineState(const Engine& e) {
  std::string out;
  // Each value goes through int64_t, so a bool comes out as 0 or 1: add("tag", 3) appends "
  // tag=3". The space comes first, so a call can follow a name, a caption or another call.
  auto add = [&out](std::string_view key, int64_t value) {
    out += ' ';
    out += key;
    out += '=';
    out += std::to_string(value);
  };
  for (const Control* c : e.controls()) {
    out += c->name();
    add("visible", c->visible());
    add("enabled", c->enabled());
    add("tag", c->tag());
    // The casts below are unchecked: each relies on kind() telling the control's real class. A
    // kind without a case here shows only the common properties, so a difference in its own would
    // pass unseen.
    switch (c->kind()) {
      case ControlKind::Label:
        out += " caption=" + static_cast<const Label*>(c)->caption();
        add("color", static_cast<const Label*>(c)->color());
        break;
      case ControlKind::Button:
        out += " caption=" + static_cast<const PushButton*>(c)->caption();
        break;
      case ControlKind::NumberList:
        // The lines carry no key and no count: "17" and "4" give " 17 4", and an empty list adds
        // nothing.
        for (const std::string& line : static_cast<const NumberList*>(c)->lines())
          out += " " + line;
        break;
      case ControlKind::ComboBox:
        add("item", static_cast<const ComboBox*>(c)->itemIndex());
        break;
      case ControlKind::TrackBar:
        add("position", static_cast<const TrackBar*>(c)->position());
        break;
      case ControlKind::CheckBox:
        add("checked", static_cast<const CheckBox*>(c)->checked());
        break;
      case ControlKind::SpinEdit:
        add("value", static_cast<const SpinEdit*>(c)->value());
        break;
      case ControlKind::Gauge:
        add("progress", static_cast<const Gauge*>(c)->progress());
        add("max", static_cast<const Gauge*>(c)->maxValue());
        break;
      case ControlKind::Shape:
        add("brush", static_cast<const Shape*>(c)->brushColor());
        break;
      case ControlKind::Timer:
        add("interval", static_cast<const Timer*>(c)->interval());
        break;
      default:
        break;
    }
    out += '\n';
  }
  out += "counters";
  add("Spin_Count", e.Spin_Count);
  add("Loss_Streak", e.Loss_Streak);
  add("Last_Spin_Won", e.Last_Spin_Won);
  add("Light_Number", e.Light_Number);
  add("Mode2_Tick", e.Mode2_Tick);
  add("Bet_Active", e.Bet_Active);
  add("Balance_Amount", e.Balance_Amount);
  add("Balance_Peak", e.Balance_Peak);
  add("Stake", e.Stake);
  add("Progression_Step", e.Progression_Step);
  add("Last_Shown_Bet", e.Last_Shown_Bet);
  add("Sequence_Length", e.Sequence_Length);
  add("Last_Light_First", e.Last_Light_First);
  add("Seq_Win_Count", e.Seq_Win_Count);
  add("Seq_Loss_Count", e.Seq_Loss_Count);
  add("Seq_Step_Due", e.Seq_Step_Due);
  add("Square_Table", e.Square_Table);
  add("Square_Tick", e.Square_Tick);
  add("Saved_Stake", e.Snapshot.Saved_Stake);
  add("Saved_Progression_Step", e.Snapshot.Saved_Progression_Step);
  add("Saved_Square_Table", e.Snapshot.Saved_Square_Table);
  add("Saved_Balance_Amount", e.Snapshot.Saved_Balance_Amount);
  add("Saved_Balance_Peak", e.Snapshot.Saved_Balance_Peak);
  add("locked", e.inputLocked());
  add("net", e.tally().netResult());
  add("bets", e.tally().liveBets());
  add("hits", e.tally().hits());
  out += " dialog=" + e.SaveDialog1.fileName;
  out += " waiting=";
  // A comma follows each number, the last one too: 3 and 12 give "waiting=3,12,", and with none
  // waiting the key stands alone.
  for (int n : e.typedWaiting()) out += std::to_string(n) + ',';
  out += '\n';
  return out;
}

}  // namespace kelvora::testing
