// SPDX-License-Identifier: GPL-3.0-or-later
// Plain text for a terminal, as both tools lay out their reports.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora::cli {

// Characters as a terminal shows them: UTF-8 continuation bytes take no column.
size_t columns(std::string_view text);

// Breaks a sentence into lines of at most `width` columns (a longer word
// keeps a line of its own), each indented; nothing for no text.
std::string wrapped(std::string_view text, size_t width, std::string_view indent = "");

}  // namespace kelvora::cli
