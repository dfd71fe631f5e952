// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-sweep: every setting side by side, on a saved log or a fair wheel.
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "tools/cli/standard_streams.h"
#include "tools/sweep/command.h"
#include "tools/sweep/run.h"

namespace {

extern "C" void askToStop(int signal) {
  kelvora::sweep::requestStop(signal);
}

// SIGINT and SIGTERM stop the run instead of ending the process at once, so
// that the new files it made are removed and the old ones stay as they were.
void stopOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = askToStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const kelvora::cli::ClosedDescriptors closed = kelvora::cli::openClosedDescriptors();
  std::ios::sync_with_stdio(false);
  stopOnInterrupt();
  const std::vector<std::string> args(argv + 1, argv + argc);
  kelvora::StandardFileSystem disk;
  const int status =
      kelvora::sweep::runSweep(args, std::cout, std::cerr, static_cast<int64_t>(std::time(nullptr)),
                               ::isatty(STDERR_FILENO) == 1, disk);
  if (const int signal = kelvora::sweep::stopRequested()) {
    // Ends as the signal ends a program, for the shell or the job runner.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return kelvora::cli::statusOfClosedOutput(closed, status, "kelvora-sweep: ", std::cerr);
}
