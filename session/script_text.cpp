// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/script_text.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "session/excerpt.h"

namespace kelvora::session {

namespace {

constexpr size_t kChunk = size_t{1} << 16;

std::string tooLarge(const std::string& name, size_t limit) {
  return "cannot read " + name + ": it holds more than " + std::to_string(limit) +
         " bytes, the most a script may hold";
}

}  // namespace

std::string readScriptFile(const std::string& path, FileSystem& fs, size_t limit) {
  FileRead read = readFile(path, limit, fs);
  if (read.tooLarge) throw CannotRead(tooLarge(excerpt(path), limit));
  if (read.error != 0)
    throw CannotRead("cannot read " + excerpt(path) + ": " + std::strerror(read.error));
  return std::move(read.bytes);
}

std::string readScriptStream(std::istream& in, size_t limit) {
  static const std::string kName = "standard input";
  // The stream buffer reports a failed read by throwing; the stream passes
  // that on only while badbit is among its exceptions.
  struct Exceptions {
    std::istream& in;
    std::ios::iostate saved;
    ~Exceptions() {
      in.clear(in.rdstate() & ~std::ios::badbit);
      in.exceptions(saved);
    }
  } restore{in, in.exceptions()};
  std::string text;
  char buffer[kChunk];
  try {
    in.exceptions(std::ios::badbit);
    while (in) {
      in.read(buffer, sizeof buffer);
      const auto n = static_cast<size_t>(in.gcount());
      if (text.size() + n > limit) throw CannotRead(tooLarge(kName, limit));
      text.append(buffer, n);
    }
  } catch (const std::system_error& e) {
    // libstdc++'s file buffer carries the errno of the read that failed.
    const std::error_code code = e.code();
    const bool system =
        code.category() == std::system_category() || code.category() == std::generic_category();
    throw CannotRead("cannot read " + kName + ": " +
                     (system ? std::strerror(code.value()) : "read error"));
  }
  return text;
}

}  // namespace kelvora::session
