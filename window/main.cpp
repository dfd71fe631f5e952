// SPDX-License-Identifier: GPL-3.0-or-later
// Kelvora: the window program. `--help` and `--version` print and exit 0
// before a display is opened; any other argument is refused (status 2). With
// no display to show the window on it says so in one line (status 1);
// otherwise the exit code is 0.
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "window/commandline.h"
#include "window/qtscheduler.h"
#include "window/unit1.h"

namespace {

QtMessageHandler qtLog = nullptr;
// The display system's first complaint while the application connects to it.
std::string displayProblem;

// While the application connects to the display: what the platform says is
// kept back, and a platform that cannot start ends the program with one line
// instead of Qt's abort and its advice to reinstall.
void whileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    const bool unset = qEnvironmentVariableIsEmpty("DISPLAY") &&
                       qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                       qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    const std::string reason = unset                    ? "DISPLAY is not set"
                               : displayProblem.empty() ? message.section('\n', 0, 0).toStdString()
                                                        : displayProblem;
    std::fputs(noDisplayLine(reason).c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (context.category && QByteArray(context.category).startsWith("qt.qpa")) {
    // The first complaint, or the first about the display itself.
    if (displayProblem.empty() || (message.contains(QLatin1String("display")) &&
                                   displayProblem.find("display") == std::string::npos))
      displayProblem = message.trimmed().toStdString();
    return;
  }
  qtLog(type, context, message);
}

}  // namespace

int main(int argc, char* argv[]) {
  const CommandLineAnswer answer =
      answerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (answer.exitStatus) {
    std::fputs(answer.out.c_str(), stdout);
    std::fputs(answer.err.c_str(), stderr);
    return std::fflush(stdout) == 0 ? *answer.exitStatus : 1;
  }
  // Fontconfig reads its configuration, a hundred small XML files, the first
  // time a font is needed: a third of the start. It reads it on another core
  // while Qt connects to the display, and is done before the first text.
  std::thread fonts([] { FcInit(); });
  qtLog = qInstallMessageHandler(whileConnecting);
  QApplication app(argc, argv);
  qInstallMessageHandler(qtLog);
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
    QMessageBox::critical(nullptr, QStringLiteral("Kelvora"), QString::fromUtf8(error.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, QStringLiteral("Kelvora"), QString());
  }
  return 0;
}
