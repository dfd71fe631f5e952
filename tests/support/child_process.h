// SPDX-License-Identifier: GPL-3.0-or-later
// A program of ours started as a shell would start it, in a folder of the
// test's, with each standard descriptor as the test chooses: a pipe, closed,
// a folder, or the always-full device. The test may signal it while it runs.
// Needs only the standard library and POSIX.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace kelvora::testing {

// What a standard descriptor of the child is. Standard input from a pipe
// reads nothing; standard output and error in a pipe are read back.
enum class Stream { Pipe, Closed, Folder, FullDevice };

struct Finished {
  int status = -1;  // the exit status, or -1 when a signal ended the child
  int signal = 0;   // the signal that ended it, if one did
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  // Starts `args` (the program first) in `folder`.
  ChildProcess(std::vector<std::string> args, const std::string& folder, Stream in, Stream out,
               Stream err) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
        case Stream::FullDevice:
          posix_spawn_file_actions_addopen(&actions, fd, "/dev/full", O_WRONLY, 0);
          break;
        case Stream::Pipe:
          if (::pipe(pipes[fd]) != 0) throw std::runtime_error("no pipe");
          posix_spawn_file_actions_adddup2(&actions, pipes[fd][fd == 0 ? 0 : 1], fd);
          posix_spawn_file_actions_addclose(&actions, pipes[fd][0]);
          posix_spawn_file_actions_addclose(&actions, pipes[fd][1]);
          break;
      }
    }
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipes[0][0] >= 0) {
      ::close(pipes[0][0]);
      ::close(pipes[0][1]);  // an empty standard input
    }
    for (int fd : {1, 2})
      if (pipes[fd][1] >= 0) ::close(pipes[fd][1]);
    out_ = pipes[1][0];
    err_ = pipes[2][0];
    if (spawned != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start " + args.front());
    }
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_})
      if (fd >= 0) ::close(fd);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  void signal(int number) const { ::kill(pid_, number); }

  // Reads what it writes until it ends, and how it ended. The outputs a test
  // asks for are small: the pipes hold them while it runs.
  Finished finish() {
    Finished finished;
    finished.out = drain(out_);
    finished.err = drain(err_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return finished;
  }

 private:
  static std::string drain(int& fd) {
    std::string text;
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    fd = -1;
    return text;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// Starts the program and waits for it to end.
inline Finished runChild(std::vector<std::string> args, const std::string& folder, Stream in,
                         Stream out, Stream err) {
  ChildProcess child(std::move(args), folder, in, out, err);
  return child.finish();
}

}  // namespace kelvora::testing
