// SPDX-License-Identifier: GPL-3.0-or-later
// Bash completion for a tool, written from the options the tool parses (on
// CLI11), so that what the shell offers is what the tool takes. The package
// installs what `kelvora-replay --bash-completion` and `kelvora-sweep
// --bash-completion` print.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace kelvora::cli {

// One option, as the help writes it.
struct CompletedOption {
  std::string name;         // "--mode" or "-h"
  std::string placeholder;  // its value as the help writes it ("N", "FILE.svg"); empty: none
  // The values offered for it, when there are few; a value whose placeholder
  // starts with FILE is a path, and the shell offers the files.
  std::vector<std::string> choices;
};

// Every option `app` parses, each name apart (short names first), its
// placeholder its type name where it takes a value, and its choices as
// `choicesOf` gives them for a name (none: any value).
std::vector<CompletedOption> completedOptions(
    const CLI::App& app,
    const std::function<std::vector<std::string>(std::string_view)>& choicesOf);

// The completion script of `program`, whose operands are files. After a
// comma, the choices complete the value after it, as in a list "0,1,3".
std::string bashCompletion(std::string_view program, const std::vector<CompletedOption>& options);

}  // namespace kelvora::cli
