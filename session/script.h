// SPDX-License-Identifier: GPL-3.0-or-later
// The session script: one event a line, read and checked in full before any
// event runs, so that a bad line stops the program with nothing done.
//
//   N                  a click on the cell of N (0 to 36, plain decimal);
//                      a line may hold several, separated by commas or blanks
//   undo | redo        a click on Undo | on Redo (the spin taken back brought again)
//   reset              a click on "Reset" (Reset_Bets)
//   save PATH          the numbers log export, PATH chosen in the dialog
//   set CONTROL VALUE  the user changes a setting (kPlayerSettings, its value
//                      written in the setting's ValueForm)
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

#include "engine/player_settings.h"
#include "session/time_limits.h"

namespace kelvora::session {

// A line that is not an event, or an option value out of its range; the
// message says where ("line K: ..." or "--mode: ...") and what is wrong.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class EventKind { Spin, Undo, Redo, Reset, Save, Set, Wait };

struct Event {
  int64_t line = 0;        // in the script, from 1 (in a random run: the spin's ordinal)
  std::string_view input;  // the line without its end and surrounding spaces
  EventKind kind = EventKind::Spin;
  int value = 0;  // Spin: the number; Set: item index, position, 0/1 or value
  const PlayerSetting* setting = nullptr;  // Set
  int64_t ms = 0;                          // Wait
  std::string_view path;                   // Save
};

inline constexpr int64_t kMaxWaitMs = 1'000'000'000'000;  // about 31 years

// The values a `set` line may give each setting, as the engine's controls
// allow them (their ranges and item texts never change).
class SettingRules {
 public:
  explicit SettingRules(const Engine& engine);
  // The value of `setting` written as `value`. Throws ScriptError with the bare reason.
  int parse(const PlayerSetting& setting, std::string_view value) const;

 private:
  std::array<SettingRange, kPlayerSettings.size()> ranges_{};
  std::array<std::vector<std::string>, kPlayerSettings.size()> items_;  // ItemText settings
};

// A whole script, read and checked. Its events are not stored apart from its
// text: they are read again from it, line by line, as they are played, so a
// script takes no more memory than its text however many events it holds.
class Script {
 public:
  // Walks the events in their order. An Event (and the texts it points to)
  // stays valid while the script lives, until the iterator moves on.
  class Iterator {
   public:
    const Event& operator*() const { return event_; }
    const Event* operator->() const { return &event_; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const {
      return next_ == other.next_ && numbers_.size() == other.numbers_.size();
    }

   private:
    friend class Script;
    Iterator(const Script& script, size_t next);

    const Script* script_;
    size_t next_;               // where the text after the current line starts; npos at the end
    std::string_view numbers_;  // the numbers still to come on the current line
    int64_t lineNumber_ = 0;
    Event event_;
  };

  Script() = default;
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, std::string_view::npos); }
  int64_t size() const { return size_; }

 private:
  friend Script parseScript(std::string text, const Engine& engine);
  Script(std::string text, const Engine& engine)
      : text_(std::make_unique<const std::string>(std::move(text))),
        rules_(std::make_unique<const SettingRules>(engine)) {}

  std::unique_ptr<const std::string> text_;  // never moves, so events may point into it
  std::unique_ptr<const SettingRules> rules_;
  int64_t size_ = 0;
};

// Reads a script; the ranges and item texts of the settings are those of the
// engine's controls. Throws ScriptError("line K: ...") for the first bad line.
Script parseScript(std::string text, const Engine& engine);

// The spins of a numbers log or a published permanence (a script of spins
// alone), one byte each, in their order. Throws ScriptError("line K: ...")
// at the first event that is not a spin.
std::vector<uint8_t> spinsOf(const Script& script);

// Refuses a script whose events would run past kLatestMs when the first
// starts at `startMs` and each later one `pauseMs` after the previous one is
// done, a wait being done MS after it starts: ScriptError("line K: ...") for
// the first event that would. Lighting runs are not counted; each is cut off
// within an hour of virtual time, so they cannot carry the clock anywhere
// near the end of its 64-bit range.
void checkTimeline(const Script& script, int64_t startMs, int64_t pauseMs);
// The same for `spins` random spins, one a pause after another: throws
// ScriptError("OPTION: spin K would come after the year 9999 ...").
void checkRandomTimeline(uint64_t spins, int64_t startMs, int64_t pauseMs, std::string_view option);

// Reads the value of a setting as the script does (for the command line's
// options). Throws ScriptError with the bare reason.
int parseSettingValue(const PlayerSetting& setting, std::string_view value, const Engine& engine);

}  // namespace kelvora::session
