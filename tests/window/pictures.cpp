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
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTest>
#include <cstdio>
#include <string>

#include "engine/engine.h"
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
  return ok ? 0 : 1;
}
