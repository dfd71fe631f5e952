// The window tests need an application object; they draw off screen, and
// whatever Qt or the form keeps goes to a scratch folder, never the real home.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <string>

#include "window/unit1.h"

int main(int argc, char** argv) {
  // Also when listing the tests at build time, where no display may exist.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string scratch = QDir::tempPath().toStdString() + "/kelvora-window-tests-XXXXXX";
  if (!mkdtemp(scratch.data())) return 2;
  const QString home = QString::fromStdString(scratch);
  qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
  qputenv("XDG_STATE_HOME", (home + "/state").toUtf8());
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + "/config");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + "/config");
  TForm1::prepareApplication(app);
  // Money is grouped as the locale groups it: the tests read it in one.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const int status = RUN_ALL_TESTS();
  QDir(home).removeRecursively();
  return status;
}
