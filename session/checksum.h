// SPDX-License-Identifier: GPL-3.0-or-later
// FNV-1a, the program's one checksum: each line of a session journal carries
// its 32-bit hash (a torn or spoilt line is recognised by it), and a sweep's
// parts name each input file by its 64-bit hash (the parts of one run are
// told from another's by it). Both widths are fixed by files already written.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace kelvora::session {

// The FNV-1a hash of `text`, 32 or 64 bits wide.
template <typename T>
constexpr T fnv1a(std::string_view text) {
  static_assert(std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t>);
  constexpr bool wide = std::is_same_v<T, uint64_t>;
  T hash = wide ? T(0xcbf29ce484222325u) : T(2166136261u);
  constexpr T prime = wide ? T(0x100000001b3u) : T(16777619u);
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= prime;
  }
  return hash;
}

}  // namespace kelvora::session
