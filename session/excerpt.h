// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from the input (a line of the script, a path, an option's value) as
// messages and records echo them: at most kExcerptLength characters, so that
// a huge line cannot flood the terminal or the records, and nothing that a
// terminal would act on or that is not UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora::session {

inline constexpr size_t kExcerptLength = 60;

// The length of the well-formed UTF-8 character at `text[i]` (1 to 4), or 0
// when the bytes there are not one.
size_t utf8Length(std::string_view text, size_t i);

// Well-formed UTF-8 without NUL.
bool validText(std::string_view text);

// The first kExcerptLength characters of `text` and then "…", or all of it if
// it is no longer. A byte that is not part of a UTF-8 character counts as one.
std::string shortened(std::string_view text);

// `text` for a terminal: control characters (NUL and the C0 and C1 ranges,
// DEL) and bytes that are not UTF-8 are written as \xNN, one escape a byte.
std::string printable(std::string_view text);

// What a message quotes of `text`: shortened, then printable.
std::string excerpt(std::string_view text);

// Appends the lowest `digits` hex digits of `value`, in lower case.
void appendHex(std::string& out, uint32_t value, int digits);
// Appends `byte` as \xNN: how a message, a record or a journal line writes a
// byte that must not stand as it is (each says which those are).
void appendHexEscape(std::string& out, unsigned char byte);

}  // namespace kelvora::session
