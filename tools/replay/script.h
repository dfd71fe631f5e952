// The session script: one event a line, read and checked in full before any
// event runs, so that a bad line stops the program with nothing done.
//
//   N                  a click on the cell of N (0 to 36, plain decimal)
//   undo | reset       a click on Undo | on "Reset" (Reset_Bets)
//   save PATH          the numbers log export, PATH chosen in the dialog
//   set CONTROL VALUE  the user changes a setting (see settings())
//   wait MS            MS milliseconds of virtual time pass
//
// Lines end in CR LF or LF; blank lines and lines starting with "#" are
// skipped; spaces and tabs around a line and between its words are ignored.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {
class Engine;
}

namespace kelvora::replay {

// A line that is not an event, or an option value out of its range; the
// message says where ("line K: ..." or "--mode: ...") and what is wrong.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a setting's value is written in a script.
enum class ValueForm {
  ItemIndex,  // a drop-down list's item number
  ItemText,   // a drop-down list's item text, exactly
  Number,     // a track bar's position or a spin edit's value, in its range
  Flag,       // a check box: 0 or 1
};

// A control the user may change, named as in the window.
struct Setting {
  std::string_view name;
  ValueForm form;
};
inline constexpr std::array<Setting, 10> kSettings{{
    {"Game_Mode", ValueForm::ItemIndex},
    {"Betting_System", ValueForm::ItemText},
    {"SafeLevel", ValueForm::Number},
    {"Fixed_Matrix", ValueForm::Flag},
    {"Initial_Bet", ValueForm::Number},
    {"Mode3_Reset", ValueForm::ItemText},
    {"Increase_Till", ValueForm::Number},
    {"Progression", ValueForm::ItemText},
    {"Sequential_Losses", ValueForm::Number},
    {"Sequential_Wins", ValueForm::Number},
}};
// The index of a setting in kSettings.
inline size_t settingIndex(const Setting& setting) {
  return static_cast<size_t>(&setting - kSettings.data());
}

enum class EventKind { Spin, Undo, Reset, Save, Set, Wait };

struct Event {
  int64_t line = 0;        // in the script, from 1 (in a random run: the spin's ordinal)
  std::string_view input;  // the line without its end and surrounding spaces
  EventKind kind = EventKind::Spin;
  int value = 0;                     // Spin: the number; Set: item index, position, 0/1 or value
  const Setting* setting = nullptr;  // Set
  int64_t ms = 0;                    // Wait
  std::string_view path;             // Save
};

inline constexpr int64_t kMaxWaitMs = 1'000'000'000'000;  // about 31 years

// A whole script. The events' texts point into `text`, which never moves.
struct Script {
  std::unique_ptr<const std::string> text;
  std::vector<Event> events;
};

// Reads a script; the ranges and item texts of the settings are those of the
// engine's controls. Throws ScriptError("line K: ...") for the first bad line.
Script parseScript(std::string text, const Engine& engine);

// Reads the value of a setting as the script does (for the command line's
// options). Throws ScriptError with the bare reason.
int parseSettingValue(const Setting& setting, std::string_view value, const Engine& engine);
const Setting* findSetting(std::string_view name);
// The lowest and highest value of a setting that takes a number (an item
// number, a position, a spin edit's value, a flag), as its control allows.
struct SettingBounds {
  int64_t min;
  int64_t max;
};
SettingBounds settingBounds(const Setting& setting, const Engine& engine);

}  // namespace kelvora::replay
