// The numbers log: its exact bytes, the save dialog, and a save that leaves
// the chosen file as it was whenever it fails or is killed (unless no new
// file can take its place, and it is written in place), whatever the name,
// the links, the leftovers and the kind of file at that name.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/table_fixture.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;
using testing::Table;

constexpr uid_t kNobody = 65534;  // an unprivileged user and group

// A fresh folder, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kelvora-log-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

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

// A disk that fills up halfway through the text.
class FullDisk : public FileOutput {
 public:
  bool write(std::FILE* file, std::string_view bytes) override {
    StandardFileOutput().write(file, bytes.substr(0, bytes.size() / 2));
    return false;
  }
};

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

  TempFolder folder;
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
    engine.setFileOutput(c.fullDisk ? std::make_unique<FullDisk>() : nullptr);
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
  engine.setFileOutput(nullptr);
  saveAs(at("log.txt"));
  EXPECT_EQ(readFile(at("log.txt")), "7\r\n32\r\n0\r\n");
}

// Runs `scenario` in a child process and returns its report, with "child
// failed" added when the child did not end normally (a child that hangs is
// ended by an alarm after a minute). Root writes whatever the permission bits
// say, so for an unprivileged scenario a root child first becomes the user
// and group 65534.
std::string runInChild(const std::function<std::string()>& scenario, bool unprivileged) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(fds[0]);
    alarm(60);
    std::string report;
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
         setresuid(kNobody, kNobody, kNobody) != 0)) {
      report = "still root";
    } else {
      try {
        report = scenario();
      } catch (const std::exception& error) {
        report = std::string("exception: ") + error.what();
      }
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

std::string runUnprivileged(const std::function<std::string()>& scenario) {
  return runInChild(scenario, true);
}

// Saves 7, 32, 0 over `path`, which the caller prepared, and tells what
// the engine made of it.
std::string saveOver(const fs::path& path) {
  VirtualScheduler clock;
  RecordingHost host;
  Engine engine(clock, host, ChangeReports::On);
  host.saveAs = [&path](SaveDialog&) { return std::optional<std::string>(path.string()); };
  for (int n : {7, 32, 0}) engine.userClickNumber(n);
  // Proof that the bits hold for this process: neither may be written.
  const bool writable =
      access(path.c_str(), W_OK) == 0 && access(path.parent_path().c_str(), W_OK) == 0;
  const int changesBefore = host.changes;
  engine.userClick(engine.SpeedButton2);

  std::string report = "writable: " + std::string(writable ? "yes" : "no") + "\n";
  for (const std::string& error : host.errors) report += "error: " + error + "\n";
  report += "changes: " + std::to_string(host.changes - changesBefore) + "\n";
  return report;
}

TEST_F(NumbersLog, AFileThatCouldNotBeWrittenIsNotReplaced) {
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(folder.path().c_str(), kNobody, kNobody), 0);
  }
  struct Case {
    const char* name;
    fs::perms folderMode;
    fs::perms fileMode;
    bool rootsFile;  // the file belongs to root (as root only)
  } cases[] = {
      {"read-only file in an unwritable folder", fs::perms(0555), fs::perms(0444), false},
      {"read-only file", fs::perms(0755), fs::perms(0444), false},
      {"no right to the file", fs::perms(0755), fs::perms(0000), false},
      {"another user's file", fs::perms(0755), fs::perms(0644), true},
  };
  for (const Case& c : cases) {
    const fs::path sub = folder.path() / c.name;
    const fs::path path = sub / "log.txt";
    const bool othersFile = c.rootsFile && root;
    if (othersFile) {
      // A folder the unprivileged user may write, holding a file it may not.
      fs::create_directory(sub);
      ASSERT_EQ(chown(sub.c_str(), kNobody, kNobody), 0);
      writeFile(path, "old\r\n");
      fs::permissions(path, c.fileMode);
    }
    const std::string report = runUnprivileged([&] {
      if (!othersFile) {
        fs::create_directory(sub);
        writeFile(path, "old\r\n");
        fs::permissions(path, c.rootsFile ? fs::perms(0444) : c.fileMode);
      }
      fs::permissions(sub, c.folderMode);
      std::string result = saveOver(path);
      result += "mode: " + octal(fs::status(path).permissions()) + "\n";
      result += "files: " + filesIn(sub) + "\n";
      std::error_code ec;  // the bits back, so that the file can be read and removed
      fs::permissions(sub, fs::perms(0755), ec);
      if (!othersFile) fs::permissions(path, fs::perms(0644), ec);
      result += "content kept: " + std::string(readFile(path) == "old\r\n" ? "yes" : "no") + "\n";
      return result;
    });
    const fs::perms mode = othersFile || !c.rootsFile ? c.fileMode : fs::perms(0444);
    EXPECT_EQ(report, "writable: no\nerror: Cannot create file " + path.string() +
                          "\nchanges: 0\nmode: " + octal(mode) +
                          "\nfiles: log.txt\ncontent kept: yes\n")
        << c.name;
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

// True where the folder's file system has unnamed temporary files.
bool hasUnnamedFiles(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A save whose process is killed halfway through writing the new text.
class KilledMidWrite : public FileOutput {
 public:
  bool write(std::FILE* file, std::string_view bytes) override {
    StandardFileOutput().write(file, bytes.substr(0, bytes.size() / 2));
    kill(getpid(), SIGKILL);
    return false;
  }
};

TEST_F(NumbersLog, ASaveKilledMidWriteLeavesTheOldFileWhole) {
  for (const bool replacing : {true, false}) {
    const fs::path path = folder.path() / (replacing ? "old.txt" : "new.txt");
    if (replacing) writeFile(path, "old\r\n");
    const std::string before = filesIn(folder.path());
    const std::string report = runInChild(
        [&] {
          VirtualScheduler childClock;
          RecordingHost childHost;
          Engine e(childClock, childHost);
          childHost.saveAs = [&](SaveDialog&) { return std::optional<std::string>(path.string()); };
          e.setFileOutput(std::make_unique<KilledMidWrite>());
          for (int n : {7, 32, 0}) e.userClickNumber(n);
          e.userClick(e.SpeedButton2);
          return std::string("not killed\n");
        },
        false);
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
class WatchedDisk : public StandardFileOutput {
 public:
  WatchedDisk(fs::path chosen, std::vector<std::string>& flushes, bool fileFlushFails)
      : chosen_(std::move(chosen)), flushes_(flushes), fileFlushFails_(fileFlushFails) {}

  bool sync(int descriptor) override {
    struct stat status {};
    fstat(descriptor, &status);
    const bool folder = S_ISDIR(status.st_mode);
    flushes_.push_back(std::string(folder ? "folder" : "file") + " while the name holds " +
                       (fs::exists(chosen_) ? "\"" + readFile(chosen_) + "\"" : "nothing"));
    return (folder || !fileFlushFails_) && StandardFileOutput::sync(descriptor);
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
    engine.setFileOutput(std::make_unique<WatchedDisk>(path, flushes, c.fileFlushFails));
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
  const std::string report = runInChild(
      [&] {
        spins({7, 32});
        std::string out;
        for (const std::string& path : chosen) {
          errors.clear();
          saveAs(path);
          out += path + ": " + (errors.empty() ? "saved" : errors.front()) + "\n";
        }
        return out;
      },
      false);
  std::string want;
  for (const std::string& path : chosen) want += path + ": Cannot create file " + path + "\n";
  EXPECT_EQ(report, want);
  EXPECT_EQ(filesIn(folder.path()), before);
  for (const char* link : {"loop.txt", "a.txt", "b.txt", "to-fifo.txt", "to-null.txt"})
    EXPECT_TRUE(fs::is_symlink(at(link))) << link;
  EXPECT_TRUE(fs::is_fifo(at("fifo.txt")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Where no new file can be made or take the file's place, a file the user may
// write is written in place, as a plain create would write it.
TEST_F(NumbersLog, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(folder.path().c_str(), kNobody, kNobody), 0);
  }
  struct Case {
    const char* name;
    fs::perms folderMode;
    bool fullDisk;
    std::string content;
    std::string error;
    bool othersSticky;  // a sticky folder and file of root's: no other user may replace it
  } cases[] = {
      {"unwritable folder", fs::perms(0555), false, "7\r\n32\r\n0\r\n", "", false},
      {"unwritable folder, full disk", fs::perms(0555), true, "7\r\n32", "Stream write error",
       false},
      {"sticky folder", fs::perms(01777), false, "7\r\n32\r\n0\r\n", "", true},
  };
  for (const Case& c : cases) {
    if (c.othersSticky && !root) continue;  // only root can make another user's file
    const fs::path sub = folder.path() / c.name;
    const fs::path path = sub / "log.txt";
    if (c.othersSticky) {
      fs::create_directory(sub);
      fs::permissions(sub, c.folderMode);
      writeFile(path, "old\r\n");
      fs::permissions(path, fs::perms(0666));
    }
    const std::string report = runUnprivileged([&] {
      if (!c.othersSticky) {
        fs::create_directory(sub);
        writeFile(path, "old\r\n");
        fs::permissions(path, fs::perms(0646));
        fs::permissions(sub, c.folderMode);
      }
      struct stat before {};
      stat(path.c_str(), &before);
      VirtualScheduler childClock;
      RecordingHost childHost;
      Engine e(childClock, childHost);
      childHost.saveAs = [&](SaveDialog&) { return std::optional<std::string>(path.string()); };
      if (c.fullDisk) e.setFileOutput(std::make_unique<FullDisk>());
      for (int n : {7, 32, 0}) e.userClickNumber(n);
      e.userClick(e.SpeedButton2);
      struct stat after {};
      stat(path.c_str(), &after);
      std::string out = "errors:";
      for (const std::string& error : childHost.errors) out += " " + error;
      out += "\nsame file: " + std::string(after.st_ino == before.st_ino ? "yes" : "no");
      out += "\nmode: " + octal(fs::status(path).permissions());
      out += "\nfiles: " + filesIn(sub) + "\n";
      std::error_code ec;
      if (!c.othersSticky) fs::permissions(sub, fs::perms(0755), ec);
      return out;
    });
    EXPECT_EQ(report, "errors:" + (c.error.empty() ? "" : " " + c.error) +
                          "\nsame file: yes\nmode: " + (c.othersSticky ? "666" : "646") +
                          "\nfiles: log.txt\n")
        << c.name;
    EXPECT_EQ(readFile(path), c.content) << c.name;
  }
}

}  // namespace
}  // namespace kelvora
