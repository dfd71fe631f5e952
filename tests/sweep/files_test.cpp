// SPDX-License-Identifier: GPL-3.0-or-later
// The files of kelvora-sweep (its CSV, JSONL, chart and parts) are saved as
// the numbers log is: a path that is no regular file is refused before any
// session plays and never removed, a failure or an interrupt leaves the old
// file as it was and nothing of the program's beside it, two options never
// name one file, and a report that cannot reach standard output says so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/faulty_disk.h"
#include "tests/sweep/sweep_fixture.h"
#include "tools/sweep/run.h"

namespace kelvora::sweep::testing {
namespace {

namespace fs = std::filesystem;
using kelvora::testing::ChildProcess;
using kelvora::testing::Stream;

// Each file option, with what a run needs to write it.
struct FileOption {
  const char* option;
  std::vector<std::string> run;
};
const FileOption kFileOptions[] = {
    {"--csv", {}},
    {"--jsonl", {}},
    {"--plot", {}},
    {"--part", {"--shard", "1/1"}},
};

std::vector<std::string> sweepArgs(const FileOption& file, const std::string& path,
                                   const std::string& sessions = "3",
                                   const std::string& spins = "20") {
  std::vector<std::string> args = {
      "--sessions", sessions, "--spins", spins, "--start-time", std::to_string(kStartSeconds),
      file.option,  path};
  args.insert(args.end(), file.run.begin(), file.run.end());
  return args;
}

// Asks for a stop when the sweep first calls `step` on the disk; can give
// the new file a name of its own, as a system without unnamed files does.
class StoppingDisk : public StandardFileSystem {
 public:
  StoppingDisk(std::string step, bool named) : step_(std::move(step)), named_(named) {}
  ~StoppingDisk() override { requestStop(0); }

  int open(const std::string& path, int flags, mode_t mode) override {
    if (named_ && (flags & O_TMPFILE) == O_TMPFILE) {
      errno = EOPNOTSUPP;
      return -1;
    }
    if (step_ == "open") requestStop(SIGTERM);
    return StandardFileSystem::open(path, flags, mode);
  }
  ssize_t write(int fd, const char* data, size_t size) override {
    if (step_ == "write") requestStop(SIGTERM);
    return StandardFileSystem::write(fd, data, size);
  }

 private:
  std::string step_;
  bool named_;
};

class SweepFiles : public ScratchTest {
 protected:
  void writeOld(const std::string& name) { writeText(path(name), "old " + name + "\n"); }
};

TEST_F(SweepFiles, APathThatIsNoRegularFileIsRefusedBeforeTheRunAndLeftAlone) {
  fs::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/full", path("device"));
  fs::create_symlink("/dev/null", path("null"));
  const std::vector<std::string> before = files();
  struct Case {
    std::string path;
    std::string cause;
  } cases[] = {
      {path("folder"), "Is a directory"},
      {path("fifo"), "not a regular file"},
      {path("device"), "not a regular file"},
      {path("null"), "not a regular file"},
      {path("missing/figures"), "No such file or directory"},
  };
  for (const FileOption& file : kFileOptions) {
    for (const Case& c : cases) {
      const std::string name = std::string(file.option) + " " + c.path;
      // A stop already asked for: a sweep that played any session before it
      // refused would say it was interrupted instead.
      requestStop(SIGTERM);
      const RunResult r = runSweepArgs(sweepArgs(file, c.path, "1000", "100000000"));
      requestStop(0);
      EXPECT_EQ(r.status, 1) << name << "\n" << r.err;
      EXPECT_EQ(r.err, "kelvora-sweep: cannot write " + c.path + ": " + c.cause + "\n") << name;
      EXPECT_EQ(r.out, "") << name;
      EXPECT_EQ(files(), before) << name;
    }
  }
  EXPECT_TRUE(fs::is_directory(path("folder")));
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  EXPECT_TRUE(fs::is_symlink(path("device")));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(SweepFiles, AFullDiskLeavesTheOldFileAsItWasAndNothingBeside) {
  for (const FileOption& file : kFileOptions) {
    for (const bool old : {true, false}) {
      const std::string name = std::string(file.option) + (old ? ", replacing" : ", new");
      const std::string target = path("figures");
      if (old) writeOld("figures");
      const std::vector<std::string> before = files();
      kelvora::testing::FaultyDisk full({{"write", ENOSPC, 1, kelvora::testing::kEvery}});
      const RunResult r = runSweepArgs(sweepArgs(file, target), &full);
      EXPECT_EQ(r.status, 1) << name;
      EXPECT_EQ(r.err, "kelvora-sweep: cannot write " + target + ": No space left on device\n")
          << name;
      EXPECT_EQ(files(), before) << name;
      if (old) {
        EXPECT_EQ(readText(target), "old figures\n") << name;
      }
      fs::remove(target);
    }
  }
}

// The inputs are read through the same file system as the outputs are
// written: a script or a part that cannot be read is refused with the
// system's reason, before anything is written.
TEST_F(SweepFiles, AnInputThatFailsToBeReadIsRefusedWithTheReason) {
  const std::string script = path("log.txt"), part = path("p.jsonl");
  writeText(script, "1\n2\n3\n4\n5\n6\n");
  ASSERT_EQ(runSweepArgs({"--sessions", "2", "--spins", "10", "--start-time", "0", "--shard", "1/1",
                          "--part", part})
                .status,
            0);
  const std::vector<std::string> play = {"--start-time", "0", "--csv", path("s.csv"), script};
  const std::vector<std::string> merge = {"--merge", part, "--csv", path("s.csv")};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<kelvora::testing::Fault> faults;
    int status;
    std::string err;
  } cases[] = {
      {"a script", play, {}, 0, ""},
      {"a script the user may not read",
       play,
       {{"open to read", EACCES}},
       2,
       "cannot read " + script + ": Permission denied"},
      {"a script on a failing disk",
       play,
       {{"read", EIO}},
       2,
       "cannot read " + script + ": Input/output error"},
      {"a part", merge, {}, 0, ""},
      {"a part the user may not read",
       merge,
       {{"open to read", EACCES}},
       2,
       "cannot read " + part + ": Permission denied"},
      {"a part on a failing disk",
       merge,
       {{"read", EIO}},
       2,
       part + ": line 1: not a part written by kelvora-sweep --shard"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path("s.csv"));
    kelvora::testing::FaultyDisk disk(c.faults);
    const RunResult r = runSweepArgs(c.args, &disk);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, c.err.empty() ? "" : "kelvora-sweep: " + c.err + "\n") << c.name;
    EXPECT_EQ(fs::exists(path("s.csv")), c.status == 0) << c.name;
    EXPECT_EQ(disk.unfired(), std::vector<std::string>{}) << c.name << ": never failed";
  }
}

TEST_F(SweepFiles, AFileWrittenWholeReplacesTheOldOne) {
  for (const FileOption& file : kFileOptions) {
    writeOld("figures");
    const RunResult r = runSweepArgs(sweepArgs(file, path("figures")));
    ASSERT_EQ(r.status, 0) << file.option << ": " << r.err;
    const std::string text = readText(path("figures"));
    EXPECT_NE(text, "old figures\n") << file.option;
    EXPECT_EQ(text.back(), '\n') << file.option;
    EXPECT_EQ(files(), std::vector<std::string>{"figures"}) << file.option;
  }
}

// A stop asked for while the files are made or the part is written (as the
// handler of SIGINT or SIGTERM asks it): the run ends with the old files as
// they were and the new ones gone, whether or not they had names.
TEST_F(SweepFiles, AnInterruptLeavesTheOldFilesAsTheyWere) {
  for (const FileOption& file : kFileOptions) {
    for (const bool named : {false, true}) {
      const bool part = std::string(file.option) == "--part";
      const std::string name = std::string(file.option) + (named ? ", named" : ", unnamed");
      writeOld("figures");
      const std::vector<std::string> before = files();
      // A part is written while the sessions play; the report's files after.
      StoppingDisk disk(part ? "write" : "open", named);
      const RunResult r =
          runSweepArgs(sweepArgs(file, path("figures"), part ? "4000" : "3"), &disk);
      EXPECT_EQ(r.status, 128 + SIGTERM) << name << ": " << r.err;
      EXPECT_EQ(r.err, "kelvora-sweep: interrupted (Terminated); every file is as it was\n")
          << name;
      EXPECT_EQ(readText(path("figures")), "old figures\n") << name;
      EXPECT_EQ(files(), before) << name;
    }
  }
}

// Waits until the child holds a file of the scratch folder open: it has made
// its new files and plays.
bool waitForItsFiles(const ChildProcess& child, const fs::path& folder) {
  const fs::path fds = "/proc/" + std::to_string(child.pid()) + "/fd";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator(fds, error)) {
      const fs::path target = fs::read_symlink(fd.path(), error);
      if (!error && target.string().rfind(folder.string() + "/", 0) == 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

TEST_F(SweepFiles, SigtermOrSigintStopsAChildSweepWithItsFilesAsTheyWere) {
  if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc to see the child's files";
  struct Case {
    int signal;
    std::vector<std::string> files;
  } cases[] = {
      {SIGTERM, {"--csv", "old.csv", "--jsonl", "new.jsonl", "--plot", "new.svg"}},
      {SIGINT, {"--csv", "old.csv", "--jsonl", "new.jsonl"}},
      {SIGTERM, {"--shard", "1/1", "--part", "old.csv"}},
  };
  for (const Case& c : cases) {
    writeText(path("old.csv"), "old\n");
    const std::vector<std::string> before = files();
    std::vector<std::string> args = {KELVORA_SWEEP, "--sessions",   "1000000",
                                     "--spins",     "1000",         "--jobs",
                                     "2",           "--start-time", "1700000000"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    ChildProcess child(args, dir_.string(), Stream::Pipe, Stream::Pipe, Stream::Pipe);
    ASSERT_TRUE(waitForItsFiles(child, dir_)) << "the sweep never made its files";
    child.signal(c.signal);
    const kelvora::testing::Finished finished = child.finish();
    EXPECT_EQ(finished.signal, c.signal) << finished.err;
    EXPECT_NE(finished.err.find("every file is as it was"), std::string::npos) << finished.err;
    EXPECT_EQ(readText(path("old.csv")), "old\n");
    EXPECT_EQ(files(), before);
  }
}

TEST_F(SweepFiles, TwoOptionsThatNameOneFileAreRefusedWithNothingWritten) {
  writeText(path("good.txt"), "1\n2\n3\n4\n5\n6\n");
  writeText(path("x.csv"), "old\n");
  fs::create_directory(path("sub"));
  fs::create_symlink("x.csv", path("link.csv"));
  fs::create_hard_link(path("x.csv"), path("hard.csv"));
  fs::create_symlink("new.csv", path("to-new.csv"));
  ASSERT_EQ(runSweepArgs({"--sessions", "2", "--spins", "10", "--start-time", "0", "--shard", "1/1",
                          "--part", path("p.jsonl")})
                .status,
            0);
  const std::vector<std::string> before = files();
  const std::string x = path("x.csv");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--csv", x, "--jsonl", x}, "--csv and --jsonl name the same file, " + x},
      {{"--csv", x, "--plot", dir_.string() + "/./x.csv"},
       "--csv and --plot name the same file, " + dir_.string() + "/./x.csv"},
      {{"--jsonl", path("sub/../x.csv"), "--plot", x},
       "--jsonl and --plot name the same file, " + x},
      {{"--csv", path("link.csv"), "--jsonl", x}, "--csv and --jsonl name the same file, " + x},
      {{"--csv", path("hard.csv"), "--jsonl", x}, "--csv and --jsonl name the same file, " + x},
      {{"--csv", path("to-new.csv"), "--jsonl", path("new.csv")},
       "--csv and --jsonl name the same file, " + path("new.csv")},
      {{"--csv", path("good.txt")}, "--csv names an input, " + path("good.txt")},
      {{"--merge", path("p.jsonl"), "--jsonl", path("p.jsonl")},
       "--jsonl names an input, " + path("p.jsonl")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (args.front() != "--merge") args.insert(args.end(), {"--start-time", "0", path("good.txt")});
    const RunResult r = runSweepArgs(args);
    const std::string name = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.status, 2) << name << "\n" << r.err;
    EXPECT_EQ(r.err, "kelvora-sweep: " + c.says + "\n") << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(files(), before) << name;
    EXPECT_EQ(readText(x), "old\n") << name;
  }
}

// A report that cannot reach standard output (the always-full device, or a
// descriptor that was closed) fails with the reason, after a plain run and
// after a merge alike; the files the run wrote stay what they are.
TEST_F(SweepFiles, AReportThatCannotReachStandardOutputFails) {
  ASSERT_EQ(runSweepArgs({"--sessions", "2", "--spins", "10", "--start-time", "0", "--shard", "1/1",
                          "--part", path("p.jsonl")})
                .status,
            0);
  const std::vector<std::string> plain = {KELVORA_SWEEP,  "--sessions", "2",     "--spins",  "10",
                                          "--start-time", "0",          "--csv", "plain.csv"};
  const std::vector<std::string> merge = {KELVORA_SWEEP, "--merge", "p.jsonl", "--csv",
                                          "merged.csv"};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Stream out;
    std::string reason;
  } cases[] = {
      {"plain, full", plain, Stream::FullDevice, "No space left on device"},
      {"plain, closed", plain, Stream::Closed, "Bad file descriptor"},
      {"merge, full", merge, Stream::FullDevice, "No space left on device"},
      {"merge, closed", merge, Stream::Closed, "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    const kelvora::testing::Finished finished =
        kelvora::testing::runChild(c.args, dir_.string(), Stream::Pipe, c.out, Stream::Pipe);
    EXPECT_EQ(finished.status, 1) << c.name << ": " << finished.err;
    EXPECT_EQ(finished.err, "kelvora-sweep: cannot write standard output: " + c.reason + "\n")
        << c.name;
    const std::string csv = readText(path(c.args.back()));
    EXPECT_EQ(csv.rfind("mode,system,", 0), 0u) << c.name << ": " << csv.substr(0, 100);
    EXPECT_EQ(csv.find("Sorted by"), std::string::npos) << c.name << ": the report in the CSV";
  }
}

}  // namespace
}  // namespace kelvora::sweep::testing
