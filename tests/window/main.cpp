// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests need an application object; they draw off screen, and
// whatever Qt or the form keeps goes to a scratch folder, the home included,
// never the real home.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"
#include "window/unit1.h"

int main(int argc, char** argv) {
  // Also when listing the tests at build time, where no display may exist.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  kelvora::testing::ScratchDir scratch("kelvora-window-tests");
  scratch.holdHomes();
  // The save dialog starts in the home's folders.
  std::filesystem::create_directory(scratch.file("home"));
  scratch.setEnv("HOME", scratch.file("home"));
  const QString config = QString::fromStdString(scratch.file("config"));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
  TForm1::prepareApplication(app);
  // Money is grouped as the locale groups it: the tests read it in one.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  return RUN_ALL_TESTS();
}
