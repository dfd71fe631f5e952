// Reading a script or numbers log from a file, for every program that plays one.
#pragma once

#include <string>

namespace kelvora::replay {

// The whole file at `path`. A folder, a missing file or any failed read
// throws ScriptError("cannot read PATH: reason"), with the system's reason.
std::string readScriptFile(const std::string& path);

}  // namespace kelvora::replay
