// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kelvora::cli {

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

int statusOfClosedOutput(const ClosedDescriptors& closed, int status, std::string_view program,
                         std::ostream& err) {
  if (!closed.out || status == 2) return status;
  err << program << "cannot write standard output: Bad file descriptor\n";
  return 1;
}

}  // namespace kelvora::cli
