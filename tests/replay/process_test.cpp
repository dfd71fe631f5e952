// The kelvora-replay program itself, started as a shell would start it, with
// its standard descriptors closed or pointed at a folder: it refuses with a
// reason, never aborts, and never writes the summary into a file of its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/replay/replay_fixture.h"
#include "tests/support/program_run.h"

extern char** environ;

namespace kelvora::replay::testing {
namespace {

// What the standard descriptor of the started program is.
enum class Stream { Pipe, Closed, Folder };

using Started = kelvora::testing::ProgramRun;
using kelvora::testing::drain;

class Process : public ScratchDir {
 protected:
  // Runs the program in the scratch folder with stdin, stdout and stderr as given.
  Started start(std::vector<std::string> args, Stream in, Stream out, Stream err) {
    args.insert(args.begin(), KELVORA_REPLAY_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = dir_.string();
    const Stream streams[] = {in, out, err};
    int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    for (int fd = 0; fd <= 2; ++fd) {
      switch (streams[fd]) {
        case Stream::Closed:
          posix_spawn_file_actions_addclose(&actions, fd);
          break;
        case Stream::Folder:
          posix_spawn_file_actions_addopen(&actions, fd, folder.c_str(), O_RDONLY, 0);
          break;
        case Stream::Pipe:
          if (::pipe(pipes[fd]) != 0) ADD_FAILURE() << "no pipe";
          posix_spawn_file_actions_adddup2(&actions, pipes[fd][fd == 0 ? 0 : 1], fd);
          posix_spawn_file_actions_addclose(&actions, pipes[fd][0]);
          posix_spawn_file_actions_addclose(&actions, pipes[fd][1]);
          break;
      }
    }
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Started started;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return started;
    }
    if (pipes[0][0] >= 0) {
      ::close(pipes[0][0]);
      ::close(pipes[0][1]);  // an empty standard input
    }
    for (int fd : {1, 2})
      if (pipes[fd][1] >= 0) ::close(pipes[fd][1]);
    // The outputs are small: the pipes hold them while the program runs.
    if (pipes[1][0] >= 0) started.out = drain(pipes[1][0]);
    if (pipes[2][0] >= 0) started.err = drain(pipes[2][0]);
    started.status = kelvora::testing::exitStatus(pid);
    return started;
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

}  // namespace
}  // namespace kelvora::replay::testing
