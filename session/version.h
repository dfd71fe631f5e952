// SPDX-License-Identifier: GPL-3.0-or-later
// What each of Kelvora's programs prints for --version (the manual pages take
// their version from its first line), and the notice of the copyright and the
// licence that it and the window's About box show.
#pragma once

#include <string>
#include <string_view>

namespace kelvora::session {

// The copyright, the licence, the freedom to pass it on and the absence of a
// warranty, a line each, with a link to the licence's text.
std::string legalNotice();

// "kelvora-replay 3.2" (the name and programVersion()), then legalNotice().
std::string versionText(std::string_view program);

}  // namespace kelvora::session
