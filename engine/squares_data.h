// SPDX-License-Identifier: GPL-3.0-or-later
// Contents of the relation squares Square1, Square2 and Square3.
#pragma once

#include <string>
#include <vector>

namespace kelvora {

const std::vector<std::string>& square1Lines();
const std::vector<std::string>& square2Lines();
const std::vector<std::string>& square3Lines();

}  // namespace kelvora
