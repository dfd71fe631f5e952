// kelvora-replay: replays a session on the Kelvora engine, with no window.
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "tools/replay/command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return kelvora::replay::runCommandLine(args, std::cin, std::cout, std::cerr,
                                         static_cast<int64_t>(std::time(nullptr)));
}
