// SPDX-License-Identifier: GPL-3.0-or-later
// The program `kelvora` itself, started as a shell starts it, with no
// display: its help and version, a refusal of what it does not take, and one
// line when there is no display to show the window on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/journal.h"
#include "session/version.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"
#include "window/commandline.h"

namespace kelvora::testing {
namespace {

using Ran = Finished;

// Runs the program with `args`, its homes in a scratch folder and no display
// unless `env` names one ("NAME=value" each).
Ran run(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
  ScratchDir home("kelvora-program");
  for (const char* name : {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
    home.setEnv(name, home.path().string());
  // These are set to empty rather than removed, and an empty DISPLAY is expected to be reported as
  // "DISPLAY is not set". The blanks must come before the loop over env, or they would wipe out
  // the display a caller names.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
    home.setEnv(name, "");
  for (const std::string& value : env) {
    // Splits at the first '=', so a value may itself contain one. An entry without '=' would set
    // the variable to its own name, since npos + 1 wraps to 0.
    const size_t equals = value.find('=');
    home.setEnv(value.substr(0, equals), value.substr(equals + 1));
  }
  args.insert(args.begin(), KELVORA_PROGRAM);
  return runChild(std::move(args), home.path().string(), Stream::Pipe, Stream::Pipe, Stream::Pipe);
}

// The first newline must also be the last character: "a\nb\n" fails, with 1 against 3. The empty
// check is needed because for "" both sides would be npos and compare equal.
bool oneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(Program, PrintsItsHelpAndVersionWithoutADisplay) {
  const std::string version(session::programVersion());
  const Ran shown = run({"--version"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, session::versionText("kelvora"));
  // Checked apart from versionText, which the program may share: the comparison above would still
  // hold if that text lost its first line.
  EXPECT_TRUE(shown.out.starts_with("kelvora " + version + "\n")) << shown.out;
  EXPECT_EQ(shown.err, "");
  for (const char* help : {"--help", "-h"}) {
    const Ran ran = run({help});
    EXPECT_EQ(ran.status, 0) << help;
    EXPECT_TRUE(ran.out.starts_with("Usage: kelvora [--help | --version]\n")) << ran.out;
    EXPECT_NE(ran.out.find("Kelvora " + version + ","), std::string::npos) << ran.out;
    for (const char* word : {"--version", "kelvora-replay", "README.md"})
      EXPECT_NE(ran.out.find(word), std::string::npos) << word;
    EXPECT_EQ(ran.err, "") << help;
  }
}

TEST(Program, RefusesWhatItDoesNotTakeInOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Each of --help and --version is accepted alone, but a second argument is refused and is the
  // one named. The newline in the last case must come out escaped as \x0a, or the message would
  // break into two lines.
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
    // Status 2 marks a refused command line, as against 1 for a missing display. No display is set
    // here either, so the arguments have to be refused first.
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
