// Kelvora: the window program. No arguments are read; the exit code is 0.
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <exception>
#include <memory>
#include <thread>

#include "window/qtscheduler.h"
#include "window/unit1.h"

int main(int argc, char* argv[]) {
  // Fontconfig reads its configuration, a hundred small XML files, the first
  // time a font is needed: a third of the start. It reads it on another core
  // while Qt connects to the display, and is done before the first text.
  std::thread fonts([] { FcInit(); });
  QApplication app(argc, argv);
  TForm1::prepareApplication(app);
  fonts.join();
  try {
    QtScheduler scheduler;
    TForm1 form1(scheduler);
    // The session first: resumed as it was, or a new one in a new journal.
    form1.beginSession();
    // Then what the player chose before: $XDG_CONFIG_HOME/kelvora/kelvora.conf
    // (~/.config/kelvora/kelvora.conf), its settings kept in a new session's journal.
    form1.keepSettingsIn(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                     QStringLiteral("kelvora"),
                                                     QStringLiteral("kelvora")));
    form1.show();
    app.exec();
  } catch (const std::exception& error) {
    TForm1::showLogo();
    QMessageBox::critical(nullptr, QStringLiteral("Kelvora"), QString::fromUtf8(error.what()));
  } catch (...) {
    TForm1::showLogo();
    QMessageBox::critical(nullptr, QStringLiteral("Kelvora"), QString());
  }
  return 0;
}
