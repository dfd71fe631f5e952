// SPDX-License-Identifier: GPL-3.0-or-later
// The whole of a file as text, as the tests read what the program wrote
// (a journal, a numbers log); empty if it cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace kelvora::testing {

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kelvora::testing
