/*
 * Reads a script whole, from a path or a stream, and refuses it as soon as it would pass a byte
 * limit. Both readers work in 64 KiB chunks and test the limit before they append, so the text
 * held never exceeds it; a failed open or read leaves as CannotRead with a message naming the
 * source. Small guard objects close the descriptor and restore the stream's settings on return and
 * on throw alike.
 */
#include "tools/replay/script_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "tools/replay/excerpt.h"

namespace kelvora::replay {

namespace {

constexpr size_t kChunk = size_t{1} << 16;

std::string tooLarge(const std::string& name, size_t limit) {
  return "cannot read " + name + ": it holds more than " + std::to_string(limit) +
         " bytes, the most a script may hold";
}

// An open descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string readScriptFile(const std::string& path, size_t limit) {
  const std::string name = excerpt(path);
  const auto cannotRead = [&](int error) {
    return CannotRead("cannot read " + name + ": " + std::strerror(error));
  };
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw cannotRead(errno);
  std::string text;
  struct stat status {};
  if (::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    // A sparse file may claim any size: it is refused by it, unread.
    if (static_cast<uint64_t>(status.st_size) > limit) throw CannotRead(tooLarge(name, limit));
    text.reserve(static_cast<size_t>(status.st_size));
  }
  char buffer[kChunk];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n > 0) {
      // Exactly `limit` bytes pass: with a limit of 10 and 8 held, a read of 2 is kept and a read
      // of 3 refused.
      if (text.size() + static_cast<size_t>(n) > limit) throw CannotRead(tooLarge(name, limit));
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      return text;
    } else if (errno != EINTR) {
      throw cannotRead(errno);
    }
  }
}

std::string readScriptStream(std::istream& in, size_t limit) {
  static const std::string kName = "standard input";
  // The stream buffer reports a failed read by throwing; the stream passes
  // that on only while badbit is among its exceptions.
  struct Exceptions {
    std::istream& in;
    std::ios::iostate saved;
    ~Exceptions() {
      // Setting a mask checks the state at once, so a badbit left set would throw from this
      // destructor when the saved mask holds it.
      in.clear(in.rdstate() & ~std::ios::badbit);
      in.exceptions(saved);
    }
  } restore{in, in.exceptions()};
  std::string text;
  char buffer[kChunk];
  try {
    in.exceptions(std::ios::badbit);
    // The short last read sets eofbit and failbit, which end the loop once its bytes are appended.
    while (in) {
      in.read(buffer, sizeof buffer);
      const auto n = static_cast<size_t>(in.gcount());
      if (text.size() + n > limit) throw CannotRead(tooLarge(kName, limit));
      text.append(buffer, n);
    }
  } catch (const std::system_error& e) {
    // libstdc++'s file buffer carries the errno of the read that failed.
    const std::error_code code = e.code();
    // A stream already bad on entry throws with a stream category, whose code is no errno, and
    // gets the plain words.
    const bool system =
        code.category() == std::system_category() || code.category() == std::generic_category();
    throw CannotRead("cannot read " + kName + ": " +
                     (system ? std::strerror(code.value()) : "read error"));
  }
  return text;
}

}  // namespace kelvora::replay
