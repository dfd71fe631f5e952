// Kelvora: the window program. No arguments are read; the exit code is 0.
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <exception>
#include <memory>

#include "window/qtscheduler.h"
#include "window/unit1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  TForm1::prepareApplication(app);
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
