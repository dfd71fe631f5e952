// SPDX-License-Identifier: GPL-3.0-or-later
// The session script: one event a line, read and checked in full before any
// event runs, so that a bad line stops the program with nothing done.
//
//   N                  a click on the cell of N (0 to 36, leading zeros
//                      allowed); a line may hold several, separated by
//                      commas, semicolons, spaces or tabs
//   undo | redo        a click on Undo | on Redo (the spin taken back brought again)
//   reset              a click on "Reset" (Reset_Bets)
//   save PATH          the numbers log export, PATH chosen in the dialog
//   set CONTROL VALUE  the user changes a setting (kPlayerSettings, its value
//                      written in the setting's ValueForm)
//   wait MS            MS milliseconds of virtual time pass
//
// Lines end in CR LF or LF; a UTF-8 byte-order mark at the start is passed
// over; blank lines and lines starting with "#" are skipped; spaces and tabs
// around a line and between its words are ignored.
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

// What reading a script does with a line that is not an event.
enum class BadLines { Stop, Skip };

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
  // Where a walk through the events stands between two of them, to start
  // another walk there (from()): a few words, however long the script.
  struct Position {
    size_t next = 0;                          // where the next line starts
    size_t numbers = std::string_view::npos;  // the rest of a number line, or none
    int64_t line = 0;                         // the line last read
  };

  // Walks the events in their order. An Event (and the texts it points to)
  // stays valid while the script lives, until the iterator moves on.
  class Iterator {
   public:
    // Where the walk stands after the current event.
    Position position() const;
    const Event& operator*() const { return event_; }
    const Event* operator->() const { return &event_; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const {
      return next_ == other.next_ && numbers_.size() == other.numbers_.size();
    }

   private:
    friend class Script;
    Iterator(const Script& script, size_t next);
    Iterator(const Script& script, const Position& at);

    const Script* script_;
    size_t next_;               // where the text after the current line starts; npos at the end
    std::string_view numbers_;  // the numbers still to come on the current line
    int64_t lineNumber_ = 0;
    Event event_;
  };

  // The line numbers of the skipped lines that a notice names.
  static constexpr size_t kSkippedLinesNamed = 5;

  Script() = default;
  Iterator begin() const { return Iterator(*this, start_); }
  Iterator end() const { return Iterator(*this, std::string_view::npos); }
  // The walk from the event after `at` (a position of a walk of this script).
  Iterator from(const Position& at) const { return Iterator(*this, at); }
  // The position before the first event.
  Position startPosition() const { return {start_, std::string_view::npos, 0}; }
  int64_t size() const { return size_; }
  // The events that are spins.
  int64_t spins() const { return spins_; }

  // The lines passed over as bad (BadLines::Skip), and the first few of them.
  int64_t skippedLines() const { return skipped_; }
  const std::vector<int64_t>& firstSkippedLines() const { return firstSkipped_; }
  // Says how many lines were skipped and which ones came first ("skipped 3
  // bad lines: 1, 4 and 9"); empty when none was.
  std::string skippedNotice() const;

 private:
  friend Script parseScript(std::string text, const Engine& engine, BadLines bad);
  Script(std::string text, const Engine& engine, BadLines bad);

  std::unique_ptr<const std::string> text_;  // never moves, so events may point into it
  std::unique_ptr<const SettingRules> rules_;
  size_t start_ = 0;  // past a byte-order mark
  bool skipBad_ = false;
  int64_t size_ = 0;
  int64_t spins_ = 0;
  int64_t skipped_ = 0;
  std::vector<int64_t> firstSkipped_;
};

// Reads a script; the ranges and item texts of the settings are those of the
// engine's controls. With BadLines::Stop, throws ScriptError("line K: ...")
// for the first bad line; with BadLines::Skip, passes over every bad line
// (a number line with one bad number among them goes whole) and counts it.
Script parseScript(std::string text, const Engine& engine, BadLines bad = BadLines::Stop);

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

// Refuses a script whose set lines bring the settings, from `start` on, to
// values that cannot be played together (refuseTogether: a stop-loss above
// the bankroll, a table maximum below the initial bet): ScriptError("line K:
// CONTROL: ...") for the first such line.
void checkSettingsTogether(const Script& script, const SettingValues& start);

// Reads the value of a setting as the script does (for the command line's
// options). Throws ScriptError with the bare reason.
int parseSettingValue(const PlayerSetting& setting, std::string_view value, const Engine& engine);

// The item that `value` names: its whole text in any letter case, or else
// the start of one item's text and of no other. -1 if none.
int itemNamed(const std::vector<std::string>& items, std::string_view value);

// The value of a setting option, read as a script's `set` line reads it; a
// drop-down list's option also takes an item's text in any letter case, or
// the first letters of one item ("--mode tessarin-3", "--mode seq",
// "--system donald"). Throws ScriptError with the bare reason.
int parseStartValue(const PlayerSetting& setting, std::string_view value, const Engine& engine);

}  // namespace kelvora::session
