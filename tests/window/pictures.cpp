// SPDX-License-Identifier: GPL-3.0-or-later
// Grabs the real form at fixed moments of play on virtual time, one PNG a
// moment, so that two builds can be compared pixel for pixel
// (scripts/check-same-pictures): a change that only moves code about must
// change no picture.
//
//   kelvora_pictures FOLDER
//
// In each game mode: the start, the mode chosen, then twelve spins, each
// grabbed during the bet's blink, in the middle of its run and at its end;
// then an undo, a change of Safe Level and of Fixed Matrix, and Reset.
//
// Then the journals a session played in the window writes, copied into the
// folder beside the pictures (and the numbers log it saved), so that two
// builds can be compared byte for byte: remembered settings entered at the
// start, spins, numbers typed while the lights run, a save that works and
// one that fails, an undo and its redo, settings changed; the form destroyed
// in the middle of a run, the session resumed and played on, then ended by
// "New session" and a new one begun.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "session/journal_file.h"
#include "tests/support/scratch_dir.h"
#include "window/unit1.h"

namespace {

using kelvora::Engine;
using kelvora::VirtualScheduler;

constexpr int64_t kStartMs = 1'700'000'000'000;
// Spins that reach every colour of the history strip, zero among them.
constexpr int kSpins[] = {17, 0, 32, 5, 36, 12, 19, 1, 26, 8, 30, 14};

class Shooter {
 public:
  Shooter(QString folder, int mode) : folder_(std::move(folder)), mode_(mode) {}

  bool shoot(const char* moment) {
    QCoreApplication::processEvents();
    const QString name = QStringLiteral("%1/mode%2-%3-%4.png")
                             .arg(folder_)
                             .arg(mode_)
                             .arg(count_++, 3, 10, QLatin1Char('0'))
                             .arg(QLatin1String(moment));
    if (form_.grab().save(name)) return true;
    std::fprintf(stderr, "kelvora_pictures: cannot write %s\n", qPrintable(name));
    return false;
  }

  bool play() {
    form_.show();
    if (!QTest::qWaitForWindowExposed(&form_)) return false;
    QCoreApplication::processEvents();
    Engine& engine = form_.engine();
    bool ok = shoot("start");
    engine.userSelect(engine.Game_Mode, mode_);
    ok = shoot("mode") && ok;
    for (int n : kSpins) {
      engine.userClickNumber(n);
      clock_.advanceBy(150);
      ok = shoot("blink") && ok;
      clock_.advanceBy(1100);
      ok = shoot("mid-run") && ok;
      finishRun();
      ok = shoot("end") && ok;
    }
    engine.userClick(engine.Undo);
    ok = shoot("undo") && ok;
    engine.userSetPosition(engine.SafeLevel, 3);
    ok = shoot("safe-level") && ok;
    engine.userSetChecked(engine.Fixed_Matrix, true);
    ok = shoot("fixed-matrix") && ok;
    engine.userClick(engine.Reset_Bets);
    ok = shoot("reset") && ok;
    clock_.advanceBy(5000);
    return shoot("later") && ok;
  }

 private:
  void finishRun() {
    const int64_t limit = clock_.nowMs() + 10'000;
    while (form_.engine().inputLocked() && clock_.runNext(limit)) {
    }
    clock_.advanceBy(1000);
  }

  QString folder_;
  int mode_;
  int count_ = 0;
  VirtualScheduler clock_{kStartMs};
  TForm1 form_{clock_};
};

// The session kept in its journals, played on virtual time. The saves are
// answered with names relative to `saves`, the working folder then, so that
// the journals of two runs hold the same bytes.
class Journaled {
 public:
  Journaled(const std::string& config, const QString& saves) : config_(config), saves_(saves) {}

  bool play(const QString& folder) {
    if (!QDir::setCurrent(saves_)) return false;
    {
      VirtualScheduler clock(kStartMs);
      std::unique_ptr<TForm1> form = begin(clock, true);
      Engine& engine = form->engine();
      int spin = 0;
      for (int n : kSpins) {
        engine.userClickNumber(n);
        clock.advanceBy(700);
        if (spin == 5) {
          // Typed while the lights run: they wait their turn.
          engine.userTypeNumber(9);
          clock.advanceBy(300);
          engine.userTypeNumber(23);
        }
        clock.advanceBy(3000 + 111 * spin);
        if (spin == 6) {
          saveAs(*form, "log.txt");
          clock.advanceBy(900);
          saveAs(*form, "no such folder/log.txt");
        } else if (spin == 7) {
          form->undoLastSpin();
          clock.advanceBy(1200);
          form->redoLastSpin();
        } else if (spin == 8) {
          engine.userSelect(engine.Betting_System, 1);
          engine.userSetPosition(engine.SafeLevel, 2);
        }
        ++spin;
      }
      engine.userClickNumber(4);
      clock.advanceBy(900);  // the form goes in the middle of the run
    }
    {
      VirtualScheduler clock(kStartMs + 600'000);
      std::unique_ptr<TForm1> form = begin(clock, true);
      Engine& engine = form->engine();
      for (int n : {7, 33, 2}) {
        engine.userClickNumber(n);
        clock.advanceBy(6000);
      }
      engine.userSelect(engine.Game_Mode, 3);
      engine.userClickNumber(11);
      clock.advanceBy(400);
    }
    {
      VirtualScheduler clock(kStartMs + 1'200'000);
      std::unique_ptr<TForm1> form = begin(clock, false);
      Engine& engine = form->engine();
      for (int n : {15, 28}) {
        engine.userClickNumber(n);
        clock.advanceBy(6000);
      }
    }
    bool ok = true;
    const QString sessions = QString::fromStdString(kelvora::session::sessionsFolder());
    for (const QString& name : QDir(sessions).entryList(QDir::Files, QDir::Name))
      ok = QFile::copy(sessions + "/" + name, folder + "/" + name) && ok;
    return QFile::copy(saves_ + "/log.txt", folder + "/log.txt") && ok;
  }

 private:
  // A form that begins its session (resuming the last one or not, "New
  // session" answered Start over) with the remembered settings.
  std::unique_ptr<TForm1> begin(VirtualScheduler& clock, bool resume) {
    auto form = std::make_unique<TForm1>(clock);
    form->setResumeAnswer([resume](const QString&) { return resume; });
    form->setNoticeShower([](const QString& text) {
      std::fprintf(stderr, "kelvora_pictures: %s\n", qPrintable(text));
    });
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        if (QAbstractButton* button = box->button(QMessageBox::Discard)) button->click();
    });
    answer.start(0);
    form->beginSession();
    answer.stop();
    form->keepSettingsIn(
        std::make_unique<QSettings>(QString::fromStdString(config_), QSettings::IniFormat));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
      std::fprintf(stderr, "kelvora_pictures: the window did not show\n");
    QCoreApplication::processEvents();
    return form;
  }

  static void saveAs(TForm1& form, const std::string& name) {
    form.setFileChooser([name](kelvora::SaveDialog&) { return std::optional<std::string>(name); });
    // A failed save's message box, answered.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    answer.start(0);
    form.saveNumbersLog();
    QCoreApplication::processEvents();
    answer.stop();
  }

  std::string config_;
  QString saves_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvora_pictures FOLDER\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  kelvora::testing::ScratchDir scratch("kelvora-pictures");
  scratch.holdHomes();
  QApplication app(argc, argv);
  const QString config = QString::fromStdString(scratch.file("config"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
  TForm1::prepareApplication(app);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "kelvora_pictures: cannot make %s\n", argv[1]);
    return 1;
  }
  bool ok = true;
  for (int mode = 0; mode < 4; ++mode) {
    Shooter shooter(folder, mode);
    ok = shooter.play() && ok;
  }
  {
    QSettings remembered(QString::fromStdString(scratch.file("journaled.conf")),
                         QSettings::IniFormat);
    remembered.setValue(QStringLiteral("settings/initialBet"), 5);
    remembered.setValue(QStringLiteral("settings/fixedMatrix"), 1);
  }
  QDir().mkpath(QString::fromStdString(scratch.file("saves")));
  Journaled journaled(scratch.file("journaled.conf"),
                      QString::fromStdString(scratch.file("saves")));
  if (!journaled.play(QDir(folder).absolutePath())) {
    std::fprintf(stderr, "kelvora_pictures: the journals were not all written\n");
    ok = false;
  }
  return ok ? 0 : 1;
}
