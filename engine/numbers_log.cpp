// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers log: every entered number, one a line, saved to a file the
// user picks in the save dialog.
#include <filesystem>

#include "engine/engine.h"

namespace kelvora {

namespace {

// A name typed without an extension gets the dialog's default one.
std::string withDefaultExtension(const std::string& chosen, const std::string& extension) {
  const std::filesystem::path path(chosen);
  if (extension.empty() || path.filename().empty() || path.has_extension()) return chosen;
  return chosen + "." + extension;
}

}  // namespace

void Engine::setFileSystem(std::unique_ptr<FileSystem> output) {
  fileSystem_ = output ? std::move(output) : std::make_unique<StandardFileSystem>();
}

void Engine::SpeedButton2Click() {
  const std::optional<std::string> chosen = host_.chooseSaveFile(SaveDialog1);
  if (!chosen || chosen->empty()) return;
  if (numbersLogKept_ != NumbersLogKept::Whole)
    throw EngineError("The numbers log was not kept in this session: nothing to save");
  const std::string path = withDefaultExtension(*chosen, SaveDialog1.defaultExt);
  SaveDialog1.fileName = path;

  // The list as it stands when the dialog closes; CR LF after every line.
  std::string text;
  const int count = NumbersList.count();
  for (int i = 0; i < count; ++i) {
    text += NumbersList.line(i);
    text += "\r\n";
  }
  fileSystem_->save(path, text);
}

}  // namespace kelvora
