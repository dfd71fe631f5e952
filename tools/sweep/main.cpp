// kelvora-sweep: every setting side by side, on a saved log or a fair wheel.
#include <unistd.h>

#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sweep/command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return kelvora::sweep::runSweep(args, std::cout, std::cerr,
                                  static_cast<int64_t>(std::time(nullptr)),
                                  ::isatty(STDERR_FILENO) == 1);
}
