// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion of kelvora-replay and kelvora-sweep: what bash offers,
// run on the script each tool prints, and whether each tool takes it.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <set>

#include "engine/engine.h"
#include "session/session.h"
#include "tests/sweep/sweep_fixture.h"
#include "tools/replay/options.h"
#include "tools/sweep/grid.h"
#include "tools/sweep/report.h"

// Tests the completion from both ends. The fixture saves the script each tool prints in a scratch
// folder; offers() has a real bash source it, call its completion function on the typed words and
// print the replies, which output() reads through a pipe. The other tests run no bash: they hold
// the tables of completed options against the tools' help and against the parsers that read the
// values.
extern char** environ;

namespace kelvora::sweep::testing {
namespace {

using Words = std::vector<std::string>;

// Empty lines are kept and a last line needs no newline: "a\n\nb" gives "a", "" and "b". An empty
// text gives no lines.
Words splitLines(const std::string& text) {
  Words lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What `command` prints on standard output.
std::string output(std::vector<std::string> command) {
  // The pointers lead into the strings of `command`, which must not change before the spawn. The
  // null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries these out in order: the pipe must become its descriptor 1 before the first
  // copy is closed.
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  posix_spawn_file_actions_addclose(&actions, pipe[1]);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string text;
  char buffer[4096];
  // read() returns 0 only once no write end is open, hence the parent's close of its own just
  // above. A failed spawn skips the loop.
  for (ssize_t n; spawned == 0 && (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  // Waiting comes after reading: a child that fills the pipe blocks until someone reads, and would
  // never end.
  if (spawned == 0) ::waitpid(pid, &status, 0);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("cannot run " + command.front());
  return text;
}

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    scripts_ = {{"kelvora-replay", runReplayArgs({"--bash-completion"})},
                {"kelvora-sweep", runSweepArgs({"--bash-completion"})}};
    for (const auto& [program, printed] : scripts_) {
      // A fatal failure in SetUp keeps the test's body from running without a script.
      ASSERT_EQ(printed.status, 0) << program << printed.err;
      std::ofstream(dir_.file(program)) << printed.out;
    }
  }

  // What bash offers for the words typed after `program`, the last one being
  // completed, as the completion puts them on the command line.
  Words offers(const std::string& program, const Words& typed) {
    // "_" becomes $0 and the script's path $1; after the shift, "$@" is the program and the typed
    // words. The function's name is cut out of what `complete -p` prints, which must therefore
    // start with "complete -F ". COMP_CWORD is the last word's index: "--mode" and "" after the
    // program make three words, so 2. The status is that of printf, so a failing completion
    // function shows up as missing offers, not as an exception.
    Words command{"bash",
                  "-c",
                  "source \"$1\"; shift\n"
                  "function=$(complete -p \"$1\"); function=${function#complete -F }\n"
                  "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
                  "${function%% *} 2>/dev/null\n"
                  "printf '%s\\n' \"${COMPREPLY[@]}\"",
                  "_",
                  dir_.file(program),
                  program};
    command.insert(command.end(), typed.begin(), typed.end());
    Words replies = splitLines(output(command));
    // With no replies printf still prints one empty line, which must go for the result to equal
    // {}. Sorting frees the cases from the order of bash's replies.
    replies.erase(std::remove(replies.begin(), replies.end(), ""), replies.end());
    std::sort(replies.begin(), replies.end());
    return replies;
  }

  kelvora::testing::ScratchDir dir_{"completion"};
  std::map<std::string, RunResult> scripts_;
};

TEST_F(Completion, OffersTheOptionsTheValuesOfFewAndFiles) {
  // An empty name leaves a slash at the end, so files + "lo" is a path inside the folder. The two
  // scripts lie there too, but "lo" and "pa" each match one file.
  const std::string files = dir_.file("");
  std::ofstream(dir_.file("log.txt")) << "1\n";
  std::ofstream(dir_.file("part 1.jsonl")) << "";
  struct Case {
    const char* program;
    Words typed;
    Words offered;  // sorted
  } cases[] = {
      {"kelvora-replay", {"--ver"}, {"--version"}},
      {"kelvora-replay",
       {"--mode", ""},
       {"0", "1", "2", "3", "equal", "sequential", "smart", "tessarin-3"}},
      {"kelvora-replay", {"--mode", "se"}, {"sequential"}},
      // bash splits "--mode=se" at the "=", and "--mode=" leaves the "=" to complete.
      {"kelvora-replay", {"--mode", "=", "t"}, {"tessarin-3"}},
      {"kelvora-replay", {"--system", "="}, {"blind", "donald", "martingale"}},
      {"kelvora-replay", {"--fixed-matrix", ""}, {"0", "1"}},
      {"kelvora-replay", {"--random", ""}, {}},
      {"kelvora-replay", {"--plot", files + "lo"}, {files + "log.txt"}},
      // A flag takes no value: the word after it is the script.
      {"kelvora-replay", {"--jsonl", files + "lo"}, {files + "log.txt"}},
      {"kelvora-sweep", {"--bash"}, {"--bash-completion"}},
      {"kelvora-sweep", {"-h"}, {"-h"}},
      {"kelvora-sweep", {"--mode", ""}, {"0", "1", "2", "3", "all"}},
      // A list completes its last value, and offers no value twice.
      {"kelvora-sweep", {"--mode", "0,2,"}, {"0,2,1", "0,2,3", "0,2,all"}},
      {"kelvora-sweep", {"--system", "Martingale,D"}, {"Martingale,Donald"}},
      // An item with spaces goes on the line as one word.
      {"kelvora-sweep", {"--reset-on", ""}, {"+\\ OR\\ =", "Manual", "ONLY\\ +", "all"}},
      {"kelvora-sweep", {"--progression", "+"}, {"+\\ Init.\\ Bet"}},
      {"kelvora-sweep", {"--sort", "net_p9"}, {"net_p95"}},
      {"kelvora-sweep", {"--sessions", ""}, {}},
      {"kelvora-sweep", {"--part", "=", files + "pa"}, {files + "part 1.jsonl"}},
      {"kelvora-sweep", {"--merge", files + "pa"}, {files + "part 1.jsonl"}},
  };
  for (const Case& c : cases) {
    std::string typed;
    for (const std::string& word : c.typed) typed += " " + word;
    EXPECT_EQ(offers(c.program, c.typed), c.offered) << c.program << typed;
  }
}

// The option names at the start of the help's lines ("  -h, --help", "  --mode LIST").
std::set<std::string> optionsInHelp(const std::string& help) {
  std::set<std::string> names;
  // The dash must follow exactly two spaces, so lines indented further are passed over. "  -h,
  // --help" gives both names; "  --mode LIST" gives one and leaves the second group unmatched.
  static const std::regex kLine(R"(^  (-[-\w]+)(?:,\s*(-[-\w]+))?)");
  for (const std::string& line : splitLines(help)) {
    std::smatch match;
    if (!std::regex_search(line, match, kLine)) continue;
    for (size_t i = 1; i < match.size(); ++i)
      if (match[i].matched) names.insert(match[i]);
  }
  return names;
}

std::set<std::string> namesOf(const std::vector<cli::CompletedOption>& options) {
  std::set<std::string> names;
  for (const cli::CompletedOption& option : options) names.insert(option.name);
  return names;
}

TEST_F(Completion, CompletesEveryOptionTheHelpLists) {
  // Comparing whole sets fails both ways: for an option the help lists but the completion lacks,
  // and for the reverse.
  EXPECT_EQ(namesOf(replay::completedOptions()), optionsInHelp(runReplayArgs({"--help"}).out));
  EXPECT_EQ(namesOf(completedOptions()), optionsInHelp(runSweepArgs({"--help"}).out));
}

// Every value offered is one the tool takes, and the replay's words name the
// items of a drop-down one each.
TEST_F(Completion, OffersOnlyValuesTheToolTakes) {
  const Engine& engine = engineAtStart();
  for (const cli::CompletedOption& option : replay::completedOptions()) {
    if (option.choices.empty()) continue;
    const PlayerSetting* setting = nullptr;
    for (const PlayerSetting& s : kPlayerSettings)
      if (s.names().option == option.name) setting = &s;
    // Fatal, since the setting is dereferenced below. It also means that a replay option with
    // choices must belong to a player setting.
    ASSERT_NE(setting, nullptr) << option.name;
    std::set<int> named;
    size_t words = 0;
    for (const std::string& choice : option.choices) {
      int value = -1;
      EXPECT_NO_THROW(value = session::parseStartValue(*setting, choice, engine))
          << option.name << " " << choice;
      // Numbers are offered beside the words for the same items, so only words are counted. For
      // --mode, 0 to 3 are skipped and four words remain.
      if (std::isdigit(static_cast<unsigned char>(choice[0])) != 0) continue;
      ++words;
      named.insert(value);
    }
    if (setting->kind() != ControlKind::ComboBox) continue;
    const size_t items = setting->items(engine).size();
    // The first check finds an item without a word; the second finds two words that give the same
    // value, as the set would then be smaller than the count.
    EXPECT_EQ(words, items) << option.name;
    EXPECT_EQ(named.size(), items) << option.name;
  }
  for (const cli::CompletedOption& option : completedOptions()) {
    // Stays null for --sort and --columns, which are no player settings; the loop below handles
    // both before it asserts an axis.
    const PlayerSetting* axis = nullptr;
    for (const PlayerSetting& setting : kPlayerSettings)
      if (setting.names().option == option.name) axis = &setting;
    for (const std::string& choice : option.choices) {
      if (option.name == "--sort") {
        EXPECT_TRUE(isField(choice)) << choice;
        continue;
      }
      if (option.name == "--columns") {
        EXPECT_NO_THROW(parseColumns(choice, true, true)) << choice;
        continue;
      }
      ASSERT_NE(axis, nullptr) << option.name;
      // Each choice is parsed as a whole list of its own, so "all" has to be accepted here as
      // well.
      EXPECT_NO_THROW(parseAxis(indexOf(*axis), choice, engine)) << option.name << " " << choice;
    }
  }
}

}  // namespace
}  // namespace kelvora::sweep::testing
