// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/completion.h"

#include <CLI/CLI.hpp>
#include <cctype>

namespace kelvora::cli {

namespace {

// `word` as one word of bash, in single quotes.
std::string shellWord(std::string_view word) {
  std::string out = "'";
  // Bash reads every character between single quotes literally, so only the quote itself needs
  // care: it closes the string, adds an escaped quote and opens a new string. The word it's comes
  // out as 'it'\''s'.
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The patterns of a case arm: 'a'|'b'.
std::string pattern(const std::vector<std::string_view>& names) {
  std::string out;
  // shellWord returns at least its two quotes, so `out` is non-empty after the first name and the
  // bar falls only between names. An empty list gives an empty pattern, which is no valid case
  // arm, so callers test for that first.
  for (std::string_view name : names) out.append(out.empty() ? "" : "|").append(shellWord(name));
  return out;
}

bool isPath(const CompletedOption& option) {
  return option.placeholder.starts_with("FILE");
}

}  // namespace

std::vector<CompletedOption> completedOptions(
    const CLI::App& app,
    const std::function<std::vector<std::string>(std::string_view)>& choicesOf) {
  std::vector<CompletedOption> out;
  for (const CLI::Option* option : app.get_options()) {
    std::vector<std::string> names;
    // CLI11 stores names without their dashes; they are put back here because the script and
    // `choicesOf` both work on the name as typed.
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    // A type size of 0 marks an option that takes no value. Its type name is dropped, since
    // bashCompletion reads an empty placeholder as "nothing follows this option".
    const std::string placeholder = option->get_type_size_max() > 0 ? option->get_type_name() : "";
    for (std::string& name : names) out.push_back({name, placeholder, choicesOf(name)});
  }
  return out;
}

std::string bashCompletion(std::string_view program, const std::vector<CompletedOption>& options) {
  std::string function = "_";
  // The cast matters because isalnum is undefined for a negative char. "kelvora-replay" gives the
  // function name _kelvora_replay.
  for (char c : program) function += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';

  std::vector<std::string_view> names, paths, free;
  std::string choiceArms;
  for (const CompletedOption& option : options) {
    names.push_back(option.name);
    // No arm is written for an option without a value, so the word after it reaches the default
    // arm, which offers options or files.
    if (option.placeholder.empty()) continue;
    if (isPath(option)) {
      paths.push_back(option.name);
    } else if (option.choices.empty()) {
      // The arm made for these returns with no offer; without it the default arm would propose
      // files for, say, a number.
      free.push_back(option.name);
    } else {
      std::string words;
      for (const std::string& choice : option.choices)
        words.append(words.empty() ? "" : " ").append(shellWord(choice));
      // Unlike the other arms this one does not return: it fills `choices`, which the loop at the
      // end of the script then filters.
      choiceArms.append("    ").append(shellWord(option.name)).append(") choices=(");
      choiceArms.append(words).append(") ;;\n");
    }
  }
  std::string allNames;
  for (std::string_view name : names) allNames.append(allNames.empty() ? "" : " ").append(name);

  // Files, named as bash names them (a folder ends in "/", spaces are escaped).
  auto offerFiles = [](const std::string& indent) {
    return indent + "compopt -o filenames 2>/dev/null\n" + indent +
           "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n";
  };
  std::string out = "# Bash completion for " + std::string(program) + ", printed by `" +
                    std::string(program) +
                    " --bash-completion`\n"
                    "# from the options it parses: the options, the values of those that take\n"
                    "# one of a few, and files.\n";
  out += function + "() {\n";
  out += R"sh(  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  # bash splits "--option=value" into three words at the "=".
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD-2]}
  fi
  COMPREPLY=()
  local choices=()
  case $prev in
)sh";
  // The guard keeps an arm without a pattern, a bash syntax error, out of the script.
  if (!paths.empty())
    out += "    " + pattern(paths) + ")\n" + offerFiles("      ") + "      return ;;\n";
  out += choiceArms;
  if (!free.empty()) out += "    " + pattern(free) + ") return ;;\n";
  out += "    *)\n";
  out += "      if [[ $cur == -* ]]; then\n";
  out += "        mapfile -t COMPREPLY < <(compgen -W " + shellWord(allNames) + " -- \"$cur\")\n";
  out += "      else\n" + offerFiles("        ");
  // With "0,1" typed, head is "0," and the part to match is "1"; choice 0 is skipped because ",0,"
  // already holds it.
  out += R"sh(      fi
      return ;;
  esac
  # In a list of values ("0,1,3") the choices complete the one after the
  # last comma, and a value given already is not offered again. The choice
  # is quoted as a word of the shell; what was typed before it stays as typed.
  local head= choice
  [[ $cur == *,* ]] && head=${cur%,*},
  for choice in "${choices[@]}"; do
    [[ ,$head == *,"$choice",* ]] && continue
    [[ $choice == "${cur##*,}"* ]] && COMPREPLY+=("$head$(printf %q "$choice")")
  done
}
)sh";
  out += "complete -F " + function + " " + std::string(program) + "\n";
  return out;
}

}  // namespace kelvora::cli
