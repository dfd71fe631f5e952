// The window tests need an application object; they draw off screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "window/unit1.h"

int main(int argc, char** argv) {
  // Also when listing the tests at build time, where no display may exist.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // Money is grouped as the locale groups it: the tests read it in one.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  TForm1::prepareApplication(app);
  return RUN_ALL_TESTS();
}
