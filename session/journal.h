// SPDX-License-Identifier: GPL-3.0-or-later
// The session journal: one line for every input the window takes and every
// timer tick the engine runs, each with the calendar time it happened at, so
// that playing the lines again on the engine gives the same session, draw
// for draw.
//
//   kelvora-journal 2 3.2 1765880000000 #1a2b3c4d   format, program, start (ms since 1970)
//   1765880001234 click FlatButton17 #...           a click on a button (a cell, Undo, Redo...)
//   1765880001500 select Game_Mode 2 #...           a drop-down list's item chosen
//   1765880001500 position SafeLevel 3 #...         a track bar moved
//   1765880001500 check Fixed_Matrix 1 #...         a check box set (1) or cleared (0)
//   1765880001500 value Initial_Bet 25 #...         a spin edit's value typed or stepped
//   1765880001700 typed 8 #...                      a number typed while a run held the table
//   1765880001294 tick Timer_Mode2 #...             a timer's tick
//   1765880002000 chose /home/me/log.txt #...       the save dialog's answer (empty: cancelled)
//   1765880002010 save-error Stream write error #...  the save that followed failed so
//   1765880003000 end #...                          "New session" ended the session
//
// Every line ends in " #" and eight hex digits, the FNV-1a hash of what comes
// before, and a line end: a line cut short by a kill or a power cut (no line
// end), or holding what the disk lost (a check that fails), is recognised as
// such. Texts (a path, a
// message) keep every byte but the backslash and the control bytes, which are
// written \\ and \xNN.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host.h"

namespace kelvora::session {

inline constexpr std::string_view kJournalMagic = "kelvora-journal";
// Format 2 added the line of a number typed while a run held the table; a
// journal of format 1 reads as ever.
inline constexpr int kJournalFormat = 2;
// The program's version, as the first line gives it.
std::string_view programVersion();

enum class LineKind { Click, Select, Position, Check, Value, Typed, Tick, Chose, SaveError, End };

struct JournalLine {
  int64_t number = 0;  // in the file, from 1 (the first line)
  int64_t ms = 0;
  LineKind kind = LineKind::Click;
  std::string name;  // the control or timer
  int value = 0;     // Select, Position, Check, Value; Typed: the number
  std::string text;  // Chose: the path; SaveError: the message

  // A user's input (the lines a record follows), not a tick or a save's answer.
  bool isInput() const { return kind <= LineKind::Typed; }
  // A click on the cell of a number: the number, else -1.
  int spunNumber() const;
};

// The line of a user's input as the engine tells it, and of a timer's tick.
JournalLine inputLine(const UserInput& input, int64_t ms);
// The kind of user's input a line of an input (isInput()) holds.
UserInput::Kind inputKind(LineKind kind);
JournalLine tickLine(const Timer& timer, int64_t ms);

// The first line, and one event's line, each with its check and line end.
std::string headerLine(int64_t startMs);
std::string formatLine(const JournalLine& line);
// The line as a record quotes it: what comes between the time and the check.
std::string lineInput(const JournalLine& line);

struct Journal {
  int format = 0;
  std::string program;  // the version that wrote it
  int64_t startMs = 0;
  std::vector<JournalLine> lines;  // the events, the header not among them
  // How many bytes the header and the whole lines take: where a writer that
  // goes on with the journal appends.
  size_t wholeBytes = 0;
  // A last line cut short (no line end: a kill or a power cut as it was
  // written) was left out.
  bool tornTail = false;
  // Why the lines stop before the end of the text, "line K: ..."; empty if
  // they do not.
  std::string problem;
  // "New session" ended it.
  bool ended() const { return !lines.empty() && lines.back().kind == LineKind::End; }
};

// True if the text begins as a journal does (its first word), whatever follows.
bool looksLikeJournal(std::string_view text);

// Reads the whole lines of a journal. A last line with no line end is left
// out (tornTail). A whole line that does not read (its check fails, the last
// line's too), a first line that is not a journal's, or a format newer than
// this program reads stops the reading there, with the reason in `problem`;
// the lines before it are kept.
Journal readJournal(std::string_view text);

}  // namespace kelvora::session
