/*
 * Loads a whole file into a string through a plain descriptor, and turns a failed open or read
 * into a ScriptError that quotes the system's reason.
 */
#include "tools/replay/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/replay/excerpt.h"
#include "tools/replay/script.h"

namespace kelvora::replay {

namespace {

[[noreturn]] void cannotRead(const std::string& path, int error) {
  throw ScriptError("cannot read " + excerpt(path) + ": " + std::strerror(error));
}

}  // namespace

std::string readScriptFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) cannotRead(path, errno);
  std::string text;
  struct stat status {};
  // The size only decides the reservation; the loop reads until end of file whatever it says.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    text.reserve(static_cast<size_t>(status.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // close may change errno, so the read's reason is kept first.
      const int error = errno;
      ::close(fd);
      cannotRead(path, error);
    }
  }
  ::close(fd);
  return text;
}

}  // namespace kelvora::replay
