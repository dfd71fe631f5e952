// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/text.h"

namespace kelvora::cli {

size_t columns(std::string_view text) {
  size_t count = 0;
  // A continuation byte has the top bits 10, so only the first byte of a character adds one: "é",
  // two bytes, counts 1.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string wrapped(std::string_view text, size_t width, std::string_view indent) {
  std::string out, line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    // The 1 is the joining space: "ab cd" is 2 + 1 + 2 and still fits a width of 5. The indent is
    // not counted.
    if (!line.empty() && columns(line) + 1 + columns(word) > width) {
      out.append(indent).append(line).append("\n");
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line.append(word);
    at = end + 1;
  }
  if (!line.empty()) out.append(indent).append(line).append("\n");
  return out;
}

}  // namespace kelvora::cli
