// SPDX-License-Identifier: GPL-3.0-or-later
// What `kelvora` answers on its command line before it opens a window. It
// takes two options, which print and exit without a display; anything else
// is refused, so that a mistyped option never opens a window unasked.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLineAnswer {
  // Set when the program is to exit at once with this status, having
  // written `out` to standard output and `err` to standard error.
  std::optional<int> exitStatus;
  std::string out;
  std::string err;
};

// The answer to the arguments after the program's name: nothing to do
// (open the window), --help or --version (status 0; the version as the
// tools print theirs, the licence with it), or a one-line refusal (status 2).
CommandLineAnswer answerCommandLine(const std::vector<std::string>& args);

// The one line the program writes when no display can show its window
// (status 1), with the display system's reason.
std::string noDisplayLine(const std::string& reason);
