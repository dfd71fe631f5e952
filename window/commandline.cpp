// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/commandline.h"

#include "session/excerpt.h"
#include "session/journal.h"
#include "session/version.h"

namespace {

// Turns the program's arguments into an answer for the caller, without printing or exiting here. A
// lone known option gives status 0 with text for standard output, anything else gives status 2
// with a message for standard error, and an empty list leaves the status unset.
std::string helpText() {
  const std::string version(kelvora::session::programVersion());
  return "Usage: kelvora [--help | --version]\n"
         "\n"
         "Kelvora " +
         version +
         ", an assistant for a player at a single-zero roulette table: click each\n"
         "number on the table as it falls, or type it and press Enter. From the fifth\n"
         "spin on the numbers lit in gold are the proposal, and the BET box shows the\n"
         "bet on each of them. F1 in the window gives a short guide.\n"
         "\n"
         "  --help     print this help and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "The session is kept as it is played and offered for resume at the next start,\n"
         "and the settings are remembered. kelvora-replay replays a saved numbers log or\n"
         "a session journal without the window. More in the README: README.md in\n"
         "Kelvora's source folder, or /usr/share/doc/kelvora/README.md.\n";
}

}  // namespace

CommandLineAnswer answerCommandLine(const std::vector<std::string>& args) {
  CommandLineAnswer answer;
  if (args.empty()) return answer;
  // front() needs at least one element, which the return above guarantees.
  const std::string& first = args.front();
  if (args.size() == 1 && (first == "--help" || first == "-h")) {
    answer.exitStatus = 0;
    answer.out = helpText();
  } else if (args.size() == 1 && first == "--version") {
    answer.exitStatus = 0;
    answer.out = kelvora::session::versionText("kelvora");
  } else {
    // The first argument that is not taken, or the one after a lone option.
    const std::string& wrong =
        first == "--help" || first == "-h" || first == "--version" ? args[1] : first;
    // Given `--help x`, the first argument is known, so `x` is reported as an unexpected argument;
    // given `--foo x`, it is `--foo`, as an unknown option. Reading args[1] is within bounds
    // because a known option standing alone was already answered by the branches above.
    answer.exitStatus = 2;
    answer.err = "kelvora: " +
                 std::string(wrong.starts_with('-') ? "unknown option" : "unexpected argument") +
                 " \"" + kelvora::session::excerpt(wrong) +
                 "\" (kelvora --help tells what it takes)\n";
  }
  return answer;
}

std::string noDisplayLine(const std::string& reason) {
  return "kelvora: no display to show the window on (" + reason + ")\n";
}
