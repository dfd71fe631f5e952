// kelvora-replay: replays a session on the Kelvora engine, with no window.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <exception>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "tools/replay/command.h"

namespace {

// Which of the standard descriptors were closed when the program started.
// Each is opened on /dev/null at once, so that no file the program opens
// later takes its number: the summary must never land in the chart.
struct ClosedDescriptors {
  bool in = false;
  bool out = false;
  bool err = false;
};

ClosedDescriptors openClosedDescriptors() {
  ClosedDescriptors closed;
  bool* const flags[] = {&closed.in, &closed.out, &closed.err};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *flags[fd] = true;
    // The lowest free number is this one, as the lower ones are open by now.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) std::_Exit(2);
  }
  return closed;
}

// Standard input that was closed: any read fails as it would have, with
// EBADF, and the script's reader says so.
class ClosedInput : public std::streambuf {
 protected:
  int_type underflow() override { throw std::system_error(EBADF, std::system_category()); }
};

}  // namespace

int main(int argc, char** argv) {
  const ClosedDescriptors closed = openClosedDescriptors();
  std::ios::sync_with_stdio(false);
  static ClosedInput closedInput;
  if (closed.in) std::cin.rdbuf(&closedInput);
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    int status = kelvora::replay::runCommandLine(args, std::cin, std::cout, std::cerr,
                                                 static_cast<int64_t>(std::time(nullptr)));
    // Status 2 wrote nothing; anything else may have written to the closed output.
    if (closed.out && status != 2) {
      std::cerr << "kelvora-replay: cannot write standard output: Bad file descriptor\n";
      status = 1;
    }
    return status;
  } catch (const std::bad_alloc&) {
    std::cerr << "kelvora-replay: not enough memory; the run stopped part way\n";
  } catch (const std::exception& e) {
    std::cerr << "kelvora-replay: the run stopped part way: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "kelvora-replay: the run stopped part way on an unknown error\n";
  }
  return 1;
}
