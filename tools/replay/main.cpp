// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-replay: replays a session on the Kelvora engine, with no window.
#include <cerrno>
#include <ctime>
#include <exception>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "tools/cli/standard_streams.h"
#include "tools/replay/command.h"
#include "tools/replay/outputs.h"

namespace {

// Standard input that was closed: any read fails as it would have, with
// EBADF, and the script's reader says so.
class ClosedInput : public std::streambuf {
 protected:
  int_type underflow() override { throw std::system_error(EBADF, std::system_category()); }
};

}  // namespace

int main(int argc, char** argv) {
  const kelvora::cli::ClosedDescriptors closed = kelvora::cli::openClosedDescriptors();
  std::ios::sync_with_stdio(false);
  static ClosedInput closedInput;
  if (closed.in) std::cin.rdbuf(&closedInput);
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = kelvora::replay::runCommandLine(args, std::cin, std::cout, std::cerr,
                                                       static_cast<int64_t>(std::time(nullptr)));
    return kelvora::cli::statusOfClosedOutput(closed, status, kelvora::replay::kProgram, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "kelvora-replay: not enough memory; the run stopped part way\n";
  } catch (const std::exception& e) {
    std::cerr << "kelvora-replay: the run stopped part way: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "kelvora-replay: the run stopped part way on an unknown error\n";
  }
  return 1;
}
