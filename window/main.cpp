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
    // $XDG_CONFIG_HOME/kelvora/kelvora.conf (~/.config/kelvora/kelvora.conf).
    form1.keepSettingsIn(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                     QStringLiteral("kelvora"),
                                                     QStringLiteral("kelvora")));
    // Then the session: resumed as it was, or a new one with those settings.
    form1.beginSession();
    form1.show();
    app.exec();
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, QStringLiteral("Kelvora"), QString::fromUtf8(error.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, QStringLiteral("Kelvora"), QString());
  }
  return 0;
}
