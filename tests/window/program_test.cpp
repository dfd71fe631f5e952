// The program `kelvora` itself, started as a shell starts it, with no
// display: its help and version, a refusal of what it does not take, and one
// line when there is no display to show the window on.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "session/journal.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"
#include "window/commandline.h"

namespace kelvora::testing {
namespace {

using Ran = ProgramRun;

// Runs the program with `args` in an environment of `env` alone (no display
// unless it names one), its homes in a scratch folder.
Ran run(std::vector<std::string> args, std::vector<std::string> env = {}) {
  const ScratchDir home("kelvora-program");
  for (const char* name : {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
    env.push_back(std::string(name) + "=" + home.path().string());
  env.push_back("PATH=/usr/bin:/bin");
  args.insert(args.begin(), KELVORA_PROGRAM);
  std::vector<char*> argv, envp;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& value : env) envp.push_back(value.data());
  envp.push_back(nullptr);

  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  for (int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  Ran ran;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    ::close(out[0]);
    ::close(err[0]);
    return ran;
  }
  ran.out = drain(out[0]);
  ran.err = drain(err[0]);
  ran.status = exitStatus(pid);
  return ran;
}

bool oneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(Program, PrintsItsHelpAndVersionWithoutADisplay) {
  const std::string version(session::programVersion());
  const Ran shown = run({"--version"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, "kelvora " + version + "\n");
  EXPECT_EQ(shown.err, "");
  for (const char* help : {"--help", "-h"}) {
    const Ran ran = run({help});
    EXPECT_EQ(ran.status, 0) << help;
    EXPECT_TRUE(ran.out.starts_with("Usage: kelvora [--help | --version]\n")) << ran.out;
    EXPECT_NE(ran.out.find("Kelvora " + version + ","), std::string::npos) << ran.out;
    for (const char* word : {"--version", "kelvora-replay", "README.md", "kelvora.conf"})
      EXPECT_NE(ran.out.find(word), std::string::npos) << word;
    EXPECT_EQ(ran.err, "") << help;
  }
}

TEST(Program, RefusesWhatItDoesNotTakeInOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-platform", "xcb"}, "unknown option \"-platform\""},
      {{"spins.txt"}, "unexpected argument \"spins.txt\""},
      {{"--help", "--version"}, "unknown option \"--version\""},
      {{"--version", "now"}, "unexpected argument \"now\""},
      {{"a\nb"}, "unexpected argument \"a\\x0ab\""},
  };
  for (const Case& c : cases) {
    const Ran ran = run(c.args);
    EXPECT_EQ(ran.status, 2) << c.says;
    EXPECT_EQ(ran.out, "") << c.says;
    EXPECT_TRUE(oneLine(ran.err)) << ran.err;
    EXPECT_TRUE(ran.err.starts_with("kelvora: " + c.says)) << ran.err;
  }
}

TEST(Program, WithNoDisplayToShowTheWindowOnSaysSoInOneLine) {
  struct Case {
    std::vector<std::string> env;
    std::string reason;
  };
  const Case cases[] = {
      {{}, "DISPLAY is not set"},
      {{"DISPLAY=:7919"}, "could not connect to display :7919"},
  };
  for (const Case& c : cases) {
    const Ran ran = run({}, c.env);
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, noDisplayLine(c.reason));
    EXPECT_TRUE(oneLine(ran.err)) << ran.err;
  }
}

}  // namespace
}  // namespace kelvora::testing
