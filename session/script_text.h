// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a script's text, from a file or from standard input, with a bound:
// a script larger than kMaxScriptBytes (or endless, as /dev/zero is) is
// refused before it fills memory.
#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>

#include "engine/file_system.h"

namespace kelvora::session {

// The most a script may hold: 512 MiB, some 190 million number lines.
inline constexpr size_t kMaxScriptBytes = size_t{512} << 20;

// A script that cannot be read; the message names it and says why
// ("cannot read X: No such file or directory").
class CannotRead : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole file at `path`, read through `fs`. A regular file larger than
// `limit` is refused before a byte is read; any other file once `limit`
// bytes were read.
std::string readScriptFile(const std::string& path, FileSystem& fs, size_t limit = kMaxScriptBytes);

// The whole of `in` (standard input), refused once `limit` bytes were read.
// An error of its stream buffer (a closed descriptor, a folder) is refused
// with the system's reason.
std::string readScriptStream(std::istream& in, size_t limit = kMaxScriptBytes);

}  // namespace kelvora::session
