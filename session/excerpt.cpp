// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/excerpt.h"

namespace kelvora::session {

// Checks UTF-8 text and makes short, printable excerpts of it. utf8Length measures the character
// at i, which must lie inside the text, and gives 0 for a malformed one; the other walks step by
// its result. excerpt cuts before it escapes, so escapes neither use up the length nor get split.
size_t utf8Length(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t extra = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // A character cut off by the end of the text is malformed: a lead byte that needs 2 more with
  // only 1 left gives 0.
  if (text.size() - i <= extra) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return 0;
  }
  return extra + 1;
}

bool validText(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8Length(text, i);
    // A zero byte is well-formed UTF-8 of length 1, so it needs its own test.
    if (length == 0 || text[i] == '\0') return false;
    i += length;
  }
  return true;
}

std::string shortened(std::string_view text) {
  size_t end = 0;
  for (size_t characters = 0; end < text.size() && characters < kExcerptLength; ++characters) {
    const size_t length = utf8Length(text, end);
    // A malformed byte counts as one character, which also keeps the loop moving.
    end += length == 0 ? 1 : length;
  }
  if (end == text.size()) return std::string(text);
  return std::string(text.substr(0, end)) + "…";
}

void appendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Highest digit first: 0x1f in 2 digits shifts by 4 for "1", then by 0 for "f".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

void appendHexEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  appendHex(out, byte, 2);
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = utf8Length(text, i);
    // C1 controls are U+0080 to U+009F: C2 80 to C2 9F.
    const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length == 0 || c < 0x20 || c == 0x7F || c1) {
      // After a malformed byte only that byte is escaped, and reading resumes at the next; a C1
      // control has both its bytes escaped.
      const size_t bytes = length == 0 ? 1 : length;
      for (size_t k = 0; k < bytes; ++k)
        appendHexEscape(out, static_cast<unsigned char>(text[i + k]));
      i += bytes;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string excerpt(std::string_view text) {
  return printable(shortened(text));
}

}  // namespace kelvora::session
