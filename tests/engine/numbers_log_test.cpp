// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers log: its exact bytes, the save dialog, and a save that leaves
// the chosen file as it was whenever it fails or is killed (unless no new
// file can take its place, and it is written in place), whatever the name,
// the links, the leftovers, the kind of file at that name and the call of the
// file system that fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/table_fixture.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/scratch_dir.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::Fault;
using testing::FaultyDisk;
using testing::kEvery;
using testing::RecordingHost;
using testing::Table;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder, sorted: a temporary file left behind shows here.
std::string filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

std::string octal(fs::perms mode) {
  std::ostringstream text;
  text << std::oct << static_cast<unsigned>(mode);
  return text.str();
}

// A disk already full.
std::unique_ptr<FileSystem> fullDisk() {
  return std::make_unique<FaultyDisk>(std::vector<Fault>{{"write", ENOSPC}});
}

class NumbersLog : public Table {
 protected:
  NumbersLog() {
    host.saveAs = [this](SaveDialog& dialog) {
      offered.push_back(dialog.fileName);
      return answer;
    };
  }
  // The user clicks "Save" and answers the dialog with `path`, or cancels.
  void saveAs(std::optional<std::string> path) {
    answer = std::move(path);
    ASSERT_TRUE(engine.userClick(engine.SpeedButton2));
  }
  std::string at(const std::string& name) const { return (folder.path() / name).string(); }

  testing::ScratchDir folder{"kelvora-log"};
  std::optional<std::string> answer;
  std::vector<std::string> offered;  // the name the dialog offered each time it opened
};

TEST_F(NumbersLog, HoldsEveryNumberWithCrLfAfterEachLine) {
  struct Case {
    const char* name;
    std::vector<int> spins;
    std::string bytes;
  } cases[] = {
      {"no spin", {}, ""},
      {"7 32 0", {7, 32, 0}, "7\r\n32\r\n0\r\n"},
      {"36 and 10", {36, 10}, "36\r\n10\r\n"},
  };
  for (const Case& c : cases) {
    VirtualScheduler cl;
    RecordingHost h;
    Engine e(cl, h);
    const std::string path = at(std::string(c.name) + ".txt");
    h.saveAs = [&path](SaveDialog&) { return std::optional<std::string>(path); };
    for (int n : c.spins) ASSERT_TRUE(e.userClickNumber(n)) << c.name;
    ASSERT_TRUE(e.userClick(e.SpeedButton2));
    ASSERT_TRUE(fs::exists(path)) << c.name;
    EXPECT_EQ(readFile(path), c.bytes) << c.name;
  }
}

TEST_F(NumbersLog, AnUndoneSpinLeavesTheLog) {
  spins({1, 2, 3, 4, 5, 9});
  ASSERT_TRUE(engine.userClick(engine.Undo));
  spin(11);
  saveAs(at("log.txt"));
  EXPECT_EQ(readFile(at("log.txt")), "1\r\n2\r\n3\r\n4\r\n5\r\n11\r\n");
}

TEST_F(NumbersLog, SavingAgainReplacesTheFileAndTheDialogOffersTheName) {
  spin(7);
  saveAs(at("log.txt"));
  spin(32);
  saveAs(at("log.txt"));
  EXPECT_EQ(readFile(at("log.txt")), "7\r\n32\r\n");
  EXPECT_EQ(offered, (std::vector<std::string>{"", at("log.txt")}));
  EXPECT_EQ(filesIn(folder.path()), "log.txt");
  EXPECT_TRUE(errors.empty());
}

TEST_F(NumbersLog, CancellingWritesNothing) {
  spin(7);
  saveAs(at("log.txt"));
  spin(8);
  saveAs(std::nullopt);
  saveAs("");  // a dialog that yields no name
  EXPECT_EQ(readFile(at("log.txt")), "7\r\n");
  EXPECT_EQ(engine.SaveDialog1.fileName, at("log.txt"));
  EXPECT_EQ(filesIn(folder.path()), "log.txt");
  EXPECT_TRUE(errors.empty());
}

TEST_F(NumbersLog, ANameWithoutExtensionGetsTxt) {
  struct Case {
    const char* typed;
    const char* saved;
    const char* offeredNext;  // what the dialog keeps
  } cases[] = {
      {"spins", "spins.txt", "spins.txt"},
      {"spins.log", "spins.log", "spins.log"},
      {"a.b/../spins2", "spins2.txt", "a.b/../spins2.txt"},  // only the name's own dot counts
  };
  fs::create_directory(folder.path() / "a.b");
  spin(4);
  for (const Case& c : cases) {
    saveAs(at(c.typed));
    EXPECT_EQ(readFile(at(c.saved)), "4\r\n") << c.typed;
    EXPECT_EQ(engine.SaveDialog1.fileName, at(c.offeredNext)) << c.typed;
  }
}

TEST_F(NumbersLog, AReplacedFileKeepsItsPermissionBits) {
  spin(7);
  const std::string path = at("log.txt");
  for (fs::perms mode : {fs::perms(0640), fs::perms(0606), fs::perms(0700)}) {
    writeFile(path, "old\r\n");
    fs::permissions(path, mode);
    saveAs(path);
    EXPECT_EQ(readFile(path), "7\r\n") << octal(mode);
    EXPECT_EQ(fs::status(path).permissions(), mode) << octal(mode);
  }
  EXPECT_EQ(filesIn(folder.path()), "log.txt");
}

TEST_F(NumbersLog, SavingThroughALinkReplacesItsTarget) {
  writeFile(at("target.txt"), "old\r\n");
  fs::create_symlink("target.txt", at("link.txt"));
  spin(5);
  saveAs(at("link.txt"));
  EXPECT_TRUE(fs::is_symlink(at("link.txt")));
  EXPECT_EQ(readFile(at("target.txt")), "5\r\n");
  EXPECT_EQ(filesIn(folder.path()), "link.txt target.txt");
}

// A failed save: the message, the old file whole, nothing left behind, and
// not one property of the engine changed.
TEST_F(NumbersLog, AFailedSaveLeavesTheOldFileAndTheEngineAlone) {
  struct Case {
    const char* name;
    std::string chosen;
    bool fullDisk;
    std::string message;
  } cases[] = {
      {"missing folder", at("missing/log.txt"), false,
       "Cannot create file " + at("missing/log.txt")},
      {"a folder", at("folder.txt"), false, "Cannot create file " + at("folder.txt")},
      {"full disk, replacing", at("log.txt"), true, "Stream write error"},
      {"full disk, new file", at("new.txt"), true, "Stream write error"},
  };
  fs::create_directory(at("folder.txt"));
  writeFile(at("log.txt"), "old\r\n");
  spins({7, 32, 0});
  for (const Case& c : cases) {
    errors.clear();
    engine.setFileSystem(c.fullDisk ? fullDisk() : nullptr);
    const std::vector<std::string> numbers = engine.NumbersList.lines();
    const int changesBefore = host.changes;
    saveAs(c.chosen);
    EXPECT_EQ(errors, std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(host.errorKinds, std::vector<ErrorKind>{ErrorKind::Other}) << c.name;
    host.errorKinds.clear();
    EXPECT_EQ(readFile(at("log.txt")), "old\r\n") << c.name;
    EXPECT_EQ(filesIn(folder.path()), "folder.txt log.txt") << c.name;
    EXPECT_EQ(host.changes, changesBefore) << c.name;
    EXPECT_EQ(engine.NumbersList.lines(), numbers) << c.name;
    EXPECT_EQ(engine.Spin_Count, 3) << c.name;
  }
  // With a working disk the same engine saves again.
  engine.setFileSystem(nullptr);
  saveAs(at("log.txt"));
  EXPECT_EQ(readFile(at("log.txt")), "7\r\n32\r\n0\r\n");
}

// Runs `scenario` in a child process and returns its report, with "child
// failed" added when the child did not end normally (a child that hangs is
// ended by an alarm after a minute).
std::string runInChild(const std::function<std::string()>& scenario) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(fds[0]);
    alarm(60);
    std::string report;
    try {
      report = scenario();
    } catch (const std::exception& error) {
      report = std::string("exception: ") + error.what();
    }
    for (size_t done = 0; done < report.size();) {
      const ssize_t n = write(fds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "child failed\n";
  return report;
}

// True where the folder's file system has unnamed temporary files.
bool hasUnnamedFiles(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

ino_t inodeOf(const fs::path& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Every call of the save failing in turn, with the reasons a file system
// gives: the save goes through, goes around the failure (another name, the
// file written in place), or says why it failed and leaves the old file as it
// was, and no new file behind unless it could not even be removed.
TEST(SafeSave, EachFailingCallIsSavedAroundOrLeavesTheOldFile) {
  enum class Start { New, Old, OldThroughLink };
  enum class NewFile { Unnamed, Named };  // where the system has unnamed files, or has not
  enum class Outcome { Saved, InPlace, CannotCreate, WriteError };
  struct Case {
    const char* name;
    Start start;
    NewFile newFile;
    std::vector<Fault> faults;
    Outcome outcome;
    int reason = 0;
    std::string content = "";  // what the name holds afterwards when that is neither text
    bool leftover = false;     // a new file left behind under a name of its own
    size_t writeAtMost = 0;
  };
  using enum Start;
  using enum NewFile;
  using enum Outcome;
  const std::string text = "7\r\n32\r\n0\r\n", old = "old\r\n";
  const Case cases[] = {
      // Finding and opening the chosen file.
      {"no search right on the way", Old, Unnamed, {{"lstat", EACCES}}, CannotCreate, EACCES},
      {"a link that cannot be read",
       OldThroughLink,
       Unnamed,
       {{"readlink", EIO}},
       CannotCreate,
       EIO},
      {"a file the user may not write",
       Old,
       Unnamed,
       {{"open to write", EACCES}},
       CannotCreate,
       EACCES},
      {"a file that cannot be examined", Old, Unnamed, {{"fstat", EIO}}, CannotCreate, EIO},
      {"a folder that cannot be listed", Old, Unnamed, {{"list", EACCES}}, Saved},
      // Making the new file.
      {"no room for a new file", Old, Unnamed, {{"open unnamed", ENOSPC}}, CannotCreate, ENOSPC},
      {"a folder that takes no new file", Old, Unnamed, {{"open unnamed", EACCES}}, InPlace},
      {"a folder that takes no new file, a new name",
       New,
       Unnamed,
       {{"open unnamed", EACCES}},
       CannotCreate,
       EACCES},
      {"a name taken meanwhile", Old, Named, {{"create", EEXIST}}, Saved},
      {"every name taken", Old, Named, {{"create", EEXIST, 1, kEvery}}, CannotCreate, EEXIST},
      {"a folder that takes no named file", Old, Named, {{"create", EACCES}}, InPlace},
      {"no lock on the new file", Old, Unnamed, {{"flock", ENOLCK, 1, kEvery}}, Saved},
      {"permission bits refused", Old, Unnamed, {{"fchmod", EPERM}}, CannotCreate, EPERM},
      {"permission bits refused, named", Old, Named, {{"fchmod", EPERM}}, CannotCreate, EPERM},
      // Writing and flushing it.
      {"a full disk", New, Unnamed, {{"write", ENOSPC}}, WriteError, ENOSPC},
      {"a full disk, named", Old, Named, {{"write", ENOSPC}}, WriteError, ENOSPC},
      {"a disk failing part way", Old, Unnamed, {{"write", EIO, 2}}, WriteError, EIO, "", false, 5},
      {"short writes", Old, Named, {}, Saved, 0, "", false, 2},
      {"a write interrupted", New, Unnamed, {{"write", EINTR}}, Saved},
      {"a write that takes nothing", New, Unnamed, {{"write", 0}}, WriteError, ENOSPC},
      {"a flush that fails", Old, Unnamed, {{"fsync", EIO}}, WriteError, EIO},
      {"a flush that fails, named", New, Named, {{"fsync", EIO}}, WriteError, EIO},
      // Taking the chosen name.
      {"a new name taken meanwhile", New, Unnamed, {{"link", EEXIST}}, CannotCreate, EEXIST},
      {"a fresh name taken meanwhile", Old, Unnamed, {{"link temp", EEXIST}}, Saved},
      {"a folder that takes no name", Old, Unnamed, {{"link temp", EACCES}}, InPlace},
      {"no room for a name", Old, Unnamed, {{"link temp", ENOSPC}}, CannotCreate, ENOSPC},
      {"a rename across file systems", Old, Named, {{"rename", EXDEV}}, CannotCreate, EXDEV},
      {"a sticky folder", Old, Unnamed, {{"rename", EPERM}}, InPlace},
      {"a sticky folder, the new file kept",
       Old,
       Named,
       {{"rename", EPERM}, {"unlink", EIO}},
       InPlace,
       0,
       "",
       true},
      // Writing in place.
      {"in place, not truncated",
       Old,
       Unnamed,
       {{"open unnamed", EACCES}, {"ftruncate", EIO}},
       CannotCreate,
       EIO},
      {"in place, a full disk",
       Old,
       Unnamed,
       {{"open unnamed", EACCES}, {"write", ENOSPC, 2}},
       WriteError,
       ENOSPC,
       "7\r\n32",
       false,
       5},
      {"in place, a flush that fails",
       Old,
       Unnamed,
       {{"open unnamed", EACCES}, {"fsync", EIO}},
       WriteError,
       EIO,
       text},
      // Flushing the folder: the file has its name by then, whole.
      {"a folder that cannot be opened", New, Unnamed, {{"open folder", EACCES}}, Saved},
      {"a folder flush that fails", Old, Unnamed, {{"fsync folder", EIO}}, Saved},
      {"every close failing", Old, Unnamed, {{"close", EIO, 1, kEvery}}, Saved},
  };
  for (const Case& c : cases) {
    testing::ScratchDir folder("kelvora-save");
    if (c.newFile == Unnamed && (!hasUnnamedFiles(folder.path()) || !fs::exists("/proc/self/fd")))
      continue;  // the save takes a named file at once there
    const fs::path path = folder.path() / "log.txt";
    fs::path chosen = path;
    if (c.start != New) writeFile(path, old);
    if (c.start == OldThroughLink) {
      chosen = folder.path() / "link.txt";
      fs::create_symlink("log.txt", chosen);
    }
    const ino_t before = inodeOf(path);
    std::vector<Fault> faults = c.faults;
    if (c.newFile == Named) faults.push_back({"open unnamed", EOPNOTSUPP, 1, kEvery});
    FaultyDisk disk(faults, c.writeAtMost);

    std::string message;
    int reason = 0;
    try {
      saveFile(chosen.string(), text, disk);
    } catch (const FileError& error) {
      message = error.what();
      reason = error.reason();
    }
    const bool saved = c.outcome == Saved || c.outcome == InPlace;
    const std::string want = c.outcome == CannotCreate ? "Cannot create file " + chosen.string()
                             : c.outcome == WriteError ? "Stream write error"
                                                       : "";
    EXPECT_EQ(message, want) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name << ": " << std::strerror(reason);
    const std::string content = !c.content.empty()      ? c.content
                                : saved                 ? text
                                : c.start == Start::New ? "(no file)"
                                                        : old;
    EXPECT_EQ(fs::exists(path) ? readFile(path) : "(no file)", content) << c.name;
    // Only a save that went through with a new file puts another file in its place.
    if (before != 0) {
      EXPECT_EQ(inodeOf(path) == before, c.outcome != Saved) << c.name;
    }
    size_t leftovers = 0;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      leftovers += entry.path().filename().string().starts_with(".kelvora-");
    EXPECT_EQ(leftovers, c.leftover ? 1u : 0u) << c.name;
    if (c.start == OldThroughLink) {
      EXPECT_TRUE(fs::is_symlink(chosen)) << c.name;
    }
    EXPECT_EQ(disk.unfired(), std::vector<std::string>{}) << c.name << ": never failed";
  }
}

TEST_F(NumbersLog, AnyNameTheFolderTakesIsSaved) {
  spin(7);
  // The longest names a folder takes, saved new and then replaced.
  for (size_t length = 249; length <= 255; ++length) {
    const std::string name = std::string(length - 4, 'n') + ".txt";
    saveAs(at(name));
    EXPECT_EQ(readFile(at(name)), "7\r\n") << length;
    writeFile(at(name), "old\r\n");
    saveAs(at(name));
    EXPECT_EQ(readFile(at(name)), "7\r\n") << length << ", replaced";
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 7);
  // One byte more and the file system itself refuses the name.
  const std::string tooLong = at(std::string(252, 'n') + ".txt");
  saveAs(tooLong);
  EXPECT_EQ(errors, std::vector<std::string>{"Cannot create file " + tooLong});
}

TEST_F(NumbersLog, FilesLeftByEarlierSavesNeverBlockASave) {
  for (int k = 0; k < 1000; ++k) writeFile(at(".log.txt." + std::to_string(k) + ".tmp"), "7\r\n");
  spin(32);
  saveAs(at("log.txt"));
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(readFile(at("log.txt")), "32\r\n");
}

TEST_F(NumbersLog, ASaveRemovesOnlyTheLeftoversNoSaveIsWriting) {
  // Leftovers of killed saves go; a save under way (its file locked), other
  // names, a folder and a link of the same shape stay.
  const std::string leftover = at(".kelvora-Ab3dE6gH.tmp");
  const std::string writing = at(".kelvora-Zz9yX8wV.tmp");
  const std::vector<std::string> kept = {at(".kelvora-short.tmp"), at("x.kelvora-Ab3dE6gH.tmp"),
                                         at(".kelvora-Ab3dE6gH.txt"), writing};
  for (const std::string& path : kept) writeFile(path, "7\r\n");
  writeFile(leftover, "7\r\n");
  fs::create_directory(at(".kelvora-folder00.tmp"));
  fs::create_symlink(leftover, at(".kelvora-linkto00.tmp"));
  const int held = open(writing.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  spin(32);
  saveAs(at("log.txt"));
  close(held);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(readFile(at("log.txt")), "32\r\n");
  EXPECT_FALSE(fs::exists(leftover));
  for (const std::string& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::is_directory(at(".kelvora-folder00.tmp")));
  EXPECT_TRUE(fs::is_symlink(at(".kelvora-linkto00.tmp")));
}

// A save whose process is killed halfway through writing the new text.
class KilledMidWrite : public FileSystem {
 public:
  ssize_t write(int fd, const char* data, size_t size) override {
    FileSystem::write(fd, data, size / 2);
    kill(getpid(), SIGKILL);
    return -1;
  }
};

TEST_F(NumbersLog, ASaveKilledMidWriteLeavesTheOldFileWhole) {
  for (const bool replacing : {true, false}) {
    const fs::path path = folder.path() / (replacing ? "old.txt" : "new.txt");
    if (replacing) writeFile(path, "old\r\n");
    const std::string before = filesIn(folder.path());
    const std::string report = runInChild([&] {
      VirtualScheduler childClock;
      RecordingHost childHost;
      Engine e(childClock, childHost);
      childHost.saveAs = [&](SaveDialog&) { return std::optional<std::string>(path.string()); };
      e.setFileSystem(std::make_unique<KilledMidWrite>());
      for (int n : {7, 32, 0}) e.userClickNumber(n);
      e.userClick(e.SpeedButton2);
      return std::string("not killed\n");
    });
    EXPECT_EQ(report, "child failed\n") << path;
    if (replacing) {
      EXPECT_EQ(readFile(path), "old\r\n");
    } else {
      EXPECT_FALSE(fs::exists(path));
    }
    if (hasUnnamedFiles(folder.path())) {
      EXPECT_EQ(filesIn(folder.path()), before) << path;
    }
  }
  // Whatever a kill left, the next save goes through.
  spin(5);
  saveAs(at("old.txt"));
  EXPECT_EQ(readFile(at("old.txt")), "5\r\n");
}

// Tells what the chosen file held each time a file or a folder was flushed
// to the disk; the flush of the file can be made to fail.
class WatchedDisk : public FileSystem {
 public:
  WatchedDisk(fs::path chosen, std::vector<std::string>& flushes, bool fileFlushFails)
      : chosen_(std::move(chosen)), flushes_(flushes), fileFlushFails_(fileFlushFails) {}

  int fsync(int fd) override {
    struct stat status {};
    ::fstat(fd, &status);
    const bool folder = S_ISDIR(status.st_mode);
    flushes_.push_back(std::string(folder ? "folder" : "file") + " while the name holds " +
                       (fs::exists(chosen_) ? "\"" + readFile(chosen_) + "\"" : "nothing"));
    if (!folder && fileFlushFails_) {
      errno = EIO;
      return -1;
    }
    return FileSystem::fsync(fd);
  }

 private:
  fs::path chosen_;
  std::vector<std::string>& flushes_;
  bool fileFlushFails_;
};

TEST_F(NumbersLog, TheTextReachesTheDiskBeforeTheRenameAndTheFolderAfter) {
  struct Case {
    const char* name;
    std::optional<std::string> old;  // the chosen file beforehand
    bool fileFlushFails;
    std::vector<std::string> flushes;
    std::string content;  // afterwards
  } cases[] = {
      {"new file",
       std::nullopt,
       false,
       {"file while the name holds nothing", "folder while the name holds \"7\r\n\""},
       "7\r\n"},
      {"replaced file",
       "old\r\n",
       false,
       {"file while the name holds \"old\r\n\"", "folder while the name holds \"7\r\n\""},
       "7\r\n"},
      {"flush failing", "old\r\n", true, {"file while the name holds \"old\r\n\""}, "old\r\n"},
  };
  spin(7);
  for (const Case& c : cases) {
    const fs::path path = folder.path() / (std::string(c.name) + ".txt");
    if (c.old) writeFile(path, *c.old);
    std::vector<std::string> flushes;
    engine.setFileSystem(std::make_unique<WatchedDisk>(path, flushes, c.fileFlushFails));
    errors.clear();
    saveAs(path.string());
    EXPECT_EQ(flushes, c.flushes) << c.name;
    EXPECT_EQ(readFile(path), c.content) << c.name;
    EXPECT_EQ(errors, c.fileFlushFails ? std::vector<std::string>{"Stream write error"}
                                       : std::vector<std::string>{})
        << c.name;
  }
  EXPECT_EQ(filesIn(folder.path()), "flush failing.txt new file.txt replaced file.txt");
}

TEST_F(NumbersLog, ALinkLoopOrAFileThatIsNotRegularIsRefused) {
  fs::create_symlink("loop.txt", at("loop.txt"));
  fs::create_symlink("b.txt", at("a.txt"));
  fs::create_symlink("a.txt", at("b.txt"));
  ASSERT_EQ(mkfifo(at("fifo.txt").c_str(), 0644), 0);
  fs::create_symlink("fifo.txt", at("to-fifo.txt"));
  fs::create_symlink("/dev/null", at("to-null.txt"));
  fs::create_directory(at("folder.txt"));
  const std::vector<std::string> chosen = {at("loop.txt"),    at("a.txt"),       at("fifo.txt"),
                                           at("to-fifo.txt"), at("to-null.txt"), at("folder.txt")};
  const std::string before = filesIn(folder.path());
  // In a child: a FIFO opened to be written waits for a reader, for ever.
  const std::string report = runInChild([&] {
    spins({7, 32});
    std::string out;
    for (const std::string& path : chosen) {
      errors.clear();
      saveAs(path);
      out += path + ": " + (errors.empty() ? "saved" : errors.front()) + "\n";
    }
    return out;
  });
  std::string want;
  for (const std::string& path : chosen) want += path + ": Cannot create file " + path + "\n";
  EXPECT_EQ(report, want);
  EXPECT_EQ(filesIn(folder.path()), before);
  for (const char* link : {"loop.txt", "a.txt", "b.txt", "to-fifo.txt", "to-null.txt"})
    EXPECT_TRUE(fs::is_symlink(at(link))) << link;
  EXPECT_TRUE(fs::is_fifo(at("fifo.txt")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A save in steps keeps the old file until its commit: destroyed before it
// (a failure elsewhere, an interrupt that unwinds), it leaves the folder as it
// was, with or without unnamed files; committed, it holds every write.
TEST(FileSave, DestroyedBeforeItsCommitLeavesTheFolderAsItWas) {
  struct Case {
    const char* name;
    bool old;
    bool named;  // the system has no unnamed files: the new file has a name
  } cases[] = {
      {"new, unnamed", false, false},
      {"old, unnamed", true, false},
      {"new, named", false, true},
      {"old, named", true, true},
  };
  for (const Case& c : cases) {
    testing::ScratchDir folder("kelvora-steps");
    const fs::path path = folder.path() / "part.jsonl";
    if (c.old) writeFile(path, "old\n");
    const std::string before = filesIn(folder.path());
    FaultyDisk disk(c.named ? std::vector<Fault>{{"open unnamed", EOPNOTSUPP, 1, kEvery}}
                            : std::vector<Fault>{});
    {
      FileSave save(path.string(), disk);
      save.write("first half\n");
      if (c.named) {
        EXPECT_NE(filesIn(folder.path()), before) << c.name << ": the new file has a name";
      }
    }
    EXPECT_EQ(filesIn(folder.path()), before) << c.name;
    EXPECT_EQ(fs::exists(path) ? readFile(path) : "(no file)", c.old ? "old\n" : "(no file)")
        << c.name;

    FileSave save(path.string(), disk);
    for (const char* piece : {"one\n", "", "two\n", "three\n"}) save.write(piece);
    EXPECT_EQ(fs::exists(path) ? readFile(path) : "(no file)", c.old ? "old\n" : "(no file)")
        << c.name << ": nothing shows before the commit";
    save.commit();
    EXPECT_EQ(readFile(path), "one\ntwo\nthree\n") << c.name;
    EXPECT_EQ(filesIn(folder.path()), "part.jsonl") << c.name;
  }
}

// What a save would write, found before it is made: one file by any of its
// names, and the refusals a save would end in, with their reasons.
TEST(SaveTargets, OneFileByAnyNameAndTheRefusalsWithTheirReasons) {
  testing::ScratchDir folder("kelvora-target");
  const auto at = [&](const std::string& name) { return folder.file(name); };
  writeFile(at("x.csv"), "old");
  fs::create_directory(at("sub"));
  fs::create_symlink("x.csv", at("link.csv"));
  fs::create_symlink("sub", at("sublink"));
  fs::create_hard_link(at("x.csv"), at("hard.csv"));
  fs::create_symlink("new.csv", at("to-new.csv"));
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", at("device"));
  fs::create_symlink("loop", at("loop"));
  StandardFileSystem disk;
  const auto target = [&](const std::string& path) { return findSaveTarget(path, disk); };

  const std::pair<std::string, std::string> same[] = {
      {at("x.csv"), at("link.csv")},         {at("x.csv"), at("sub/../x.csv")},
      {at("x.csv"), at("hard.csv")},         {at("new.csv"), at("to-new.csv")},
      {at("new.csv"), at("sub/../new.csv")}, {at("sub/new.csv"), at("sublink/new.csv")},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(target(a), target(b)) << a << " and " << b;
  const std::pair<std::string, std::string> apart[] = {
      {at("x.csv"), at("new.csv")},
      {at("new.csv"), at("sub/new.csv")},
      {at("new.csv"), at("other.csv")},
  };
  for (const auto& [a, b] : apart) EXPECT_FALSE(target(a) == target(b)) << a << " and " << b;
  EXPECT_EQ(target(at("new.csv")).folder, folder.path().string());

  const std::pair<std::string, std::string> refused[] = {
      {at("sub"), "Is a directory"},
      {at("fifo"), "not a regular file"},
      {at("device"), "not a regular file"},
      {at("loop"), "Too many levels of symbolic links"},
      {at("missing/new.csv"), "No such file or directory"},
      {at("x.csv/new.csv"), "Not a directory"},
  };
  for (const auto& [path, cause] : refused) {
    try {
      target(path);
      ADD_FAILURE() << path << " was taken";
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), "Cannot create file " + path) << path;
      EXPECT_EQ(e.cause(), cause) << path;
    }
  }
  EXPECT_TRUE(fs::is_fifo(at("fifo")));
  EXPECT_TRUE(fs::is_directory(at("sub")));
}

// A session that keeps only the recent lines of its log has nothing whole to
// save: a save fails with the reason and writes nothing; a cancelled one is
// no save at all.
TEST_F(NumbersLog, ALogNotKeptWholeIsNotSaved) {
  engine.keepNumbersLog(NumbersLogKept::Recent);
  spins({7, 32, 0});
  saveAs(std::nullopt);
  EXPECT_TRUE(errors.empty());
  saveAs(at("log.txt"));
  EXPECT_EQ(errors, std::vector<std::string>{
                        "The numbers log was not kept in this session: nothing to save"});
  EXPECT_EQ(filesIn(folder.path()), "");
  EXPECT_EQ(engine.loggedSpins(), 3);
}

}  // namespace
}  // namespace kelvora
