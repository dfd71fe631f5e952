// The window tests need an application object; they draw off screen.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <filesystem>

#include "window/unit1.h"

int main(int argc, char** argv) {
  // Also when listing the tests at build time, where no display may exist.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The journals and settings of the tests go to a scratch folder, never home.
  std::string scratch = (std::filesystem::temp_directory_path() / "kelvora-window-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) return 1;
  qputenv("XDG_STATE_HOME", QByteArray::fromStdString(scratch + "/state"));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(scratch + "/config"));
  ::testing::InitGoogleTest(&argc, argv);
  int status = 0;
  {
    QApplication app(argc, argv);
    TForm1::prepareApplication(app);
    status = RUN_ALL_TESTS();
  }
  std::filesystem::remove_all(scratch);
  return status;
}
