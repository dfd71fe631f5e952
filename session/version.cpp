// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/version.h"

#include "session/journal.h"

namespace kelvora::session {

std::string legalNotice() {
  return "Copyright (C) " KELVORA_COPYRIGHT
         ".\n"
         "Licence GPL-3.0-or-later: GNU GPL version 3 or later "
         "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The name and programVersion() share the first line, so a name that held a line break would push
// the version off it. The notice brings its own line ends, so none is added after it.
std::string versionText(std::string_view program) {
  std::string text(program);
  text.append(" ").append(programVersion()).append("\n").append(legalNotice());
  return text;
}

}  // namespace kelvora::session
