// SPDX-License-Identifier: GPL-3.0-or-later
// The kelvora-replay program itself, started as a shell would start it, with
// its standard descriptors closed or pointed at a folder: it refuses with a
// reason, never aborts, and never writes the summary into a file of its own.
#include <fstream>
#include <iterator>

#include "tests/replay/replay_fixture.h"
#include "tests/support/child_process.h"

namespace kelvora::replay::testing {
namespace {

using kelvora::testing::Stream;

struct Started {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

class Process : public ScratchDir {
 protected:
  // Runs the program in the scratch folder with stdin, stdout and stderr as given.
  Started start(std::vector<std::string> args, Stream in, Stream out, Stream err) {
    args.insert(args.begin(), KELVORA_REPLAY_PROGRAM);
    const kelvora::testing::Finished finished =
        kelvora::testing::runChild(args, dir_.string(), in, out, err);
    return {finished.status, finished.out, finished.err};
  }

  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(Process, AnUnreadableStandardInputIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    Stream in;
    const char* says;
  } cases[] = {
      {"standard input closed", Stream::Closed,
       "kelvora-replay: cannot read standard input: Bad file descriptor\n"},
      {"standard input a folder", Stream::Folder,
       "kelvora-replay: cannot read standard input: Is a directory\n"},
  };
  for (const Case& c : cases) {
    const Started r = start({"--plot", "chart.svg", "-"}, c.in, Stream::Pipe, Stream::Pipe);
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(r.err, c.says) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_FALSE(exists("chart.svg")) << c.name;
  }
}

// With standard output closed, the chart opened later must not take its
// number and receive the summary; the lost summary is reported.
TEST_F(Process, AClosedOutputIsReportedAndTheChartStaysAChart) {
  const Started r =
      start({"--plot", "chart.svg", "--random", "20"}, Stream::Pipe, Stream::Closed, Stream::Pipe);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelvora-replay: cannot write standard output: Bad file descriptor\n");
  const std::string chart = read("chart.svg");
  EXPECT_EQ(chart.rfind("<?xml", 0), 0u) << chart.substr(0, 200);
  EXPECT_EQ(chart.find("Spins entered"), std::string::npos);
  EXPECT_EQ(chart.substr(chart.size() - 7), "</svg>\n");

  // A closed standard error costs nothing while nothing is to be said there.
  const Started quiet = start({"--random", "20"}, Stream::Pipe, Stream::Pipe, Stream::Closed);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_NE(quiet.out.find("Spins entered"), std::string::npos) << quiet.out;
  const Started refused =
      start({"--pause", "soon", "-"}, Stream::Closed, Stream::Pipe, Stream::Closed);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
}

// A script's saves write below the folder the replay was started in: a
// relative path lands there, an absolute one is refused before anything runs.
TEST_F(Process, AScriptSavesBelowTheFolderItStartedIn) {
  std::ofstream(path("saves.txt")) << "7\nsave log.txt\n";
  const Started saved = start({"saves.txt"}, Stream::Pipe, Stream::Pipe, Stream::Pipe);
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(read("log.txt"), "7\r\n");

  std::ofstream(path("away.txt")) << "7\nsave " << path("away.log") << "\n";
  const Started away = start({"away.txt"}, Stream::Pipe, Stream::Pipe, Stream::Pipe);
  EXPECT_EQ(away.status, 2);
  EXPECT_EQ(away.err,
            "kelvora-replay: line 2: \"save\" takes a path below the folder saves go to, not an "
            "absolute path\n");
  EXPECT_FALSE(exists("away.log"));
}

}  // namespace
}  // namespace kelvora::replay::testing
