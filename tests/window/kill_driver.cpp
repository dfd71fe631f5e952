// SPDX-License-Identifier: GPL-3.0-or-later
// The real window, on real timers, played at random by a hand that knows
// nothing of what it does: cells clicked, numbers typed (many while the
// lights run, where they wait), undos, saves whose dialog stays open a while
// as the timers run, settings changed, the About box, new sessions asked for
// and the message boxes answered. It runs until it is killed: the kill test
// (kill_test.cpp) kills it at a random moment and checks what the journal
// gives back.
//
//   kelvora_kill_driver SEED SETTINGS-FILE SAVE-FOLDER
//
// The journal goes where XDG_STATE_HOME says. On standard output the driver
// writes "ready" once the window is up, then what it is in the middle of
// ("play", "save dialog", "message box") each time that changes.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "engine/engine.h"
#include "window/qtscheduler.h"
#include "window/unit1.h"

namespace {

void say(const char* state) {
  static std::string last;
  if (last == state) return;
  last = state;
  std::printf("%s\n", state);
  std::fflush(stdout);
}

class Hand {
 public:
  Hand(TForm1& form, unsigned seed, QString saveFolder)
      : form_(form), random_(seed), saveFolder_(std::move(saveFolder)) {
    // The save dialog: open for a while, the timers running, then answered.
    form_.setFileChooser([this](kelvora::SaveDialog&) -> std::optional<std::string> {
      say("save dialog");
      inDialog_ = true;
      QEventLoop open;
      QTimer::singleShot(pick(0, 1500), &open, &QEventLoop::quit);
      open.exec();
      inDialog_ = false;
      say("play");
      switch (pick(0, 3)) {
        case 0:
          return std::nullopt;  // cancelled
        case 1:
          return (saveFolder_ + "/no such folder/log.txt").toStdString();
        default:
          return (saveFolder_ + QStringLiteral("/log%1.txt").arg(pick(0, 2))).toStdString();
      }
    });
    QObject::connect(&boxes_, &QTimer::timeout, [this] { answerBox(); });
    boxes_.start(40);
  }

  void start() { next(); }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void next() {
    QTimer::singleShot(pick(30, 700), [this] { act(); });
  }

  void act() {
    // The next one first: a dialog this one opens runs the timers inside it.
    next();
    if (inDialog_ || QApplication::activeModalWidget()) return;
    QWindow* window = form_.windowHandle();
    const kelvora::Engine& e = form_.engine();
    const int roll = pick(0, 99);
    if (roll < 38) {
      const kelvora::Bounds& b = e.flatButton(pick(0, 36))->bounds();
      QTest::mouseClick(window, Qt::LeftButton, {},
                        QPoint(b.left + b.width / 2, b.top + b.height / 2));
    } else if (roll < 66) {
      const int number = pick(0, 40);  // now and then past 36
      for (const QChar digit : QString::number(number))
        QTest::keyClick(window, static_cast<Qt::Key>(Qt::Key_0 + digit.digitValue()));
      QTest::keyClick(window, Qt::Key_Return);
    } else if (roll < 72) {
      QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    } else if (roll < 79) {
      QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    } else if (roll < 85) {
      const char* name = pick(0, 1) == 0 ? "Betting_System" : "Game_Mode";
      if (auto* box = form_.findChild<QComboBox*>(QLatin1String(name)); box && box->isEnabled())
        box->setCurrentIndex(pick(0, box->count() - 1));
    } else if (roll < 90) {
      if (auto* bet = form_.findChild<QSpinBox*>(QStringLiteral("Initial_Bet"));
          bet && bet->isEnabled())
        bet->setValue(pick(0, 1) == 0 ? pick(1, 20) : 10000);
    } else if (roll < 94) {
      const kelvora::Bounds& b = e.Reset_Bets.bounds();
      QTest::mouseClick(window, Qt::LeftButton, {},
                        QPoint(b.left + b.width / 2, b.top + b.height / 2));
    } else if (roll < 97) {
      QTest::keyClick(window, Qt::Key_F1);  // the About box, between events
    } else {
      form_.startNewSession();
    }
  }

  // Answers a message box (a question, an error) after a while, with any
  // of its buttons.
  void answerBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      boxAge_ = 0;
      if (!inDialog_) say("play");
      return;
    }
    say("message box");
    if (++boxAge_ < pick(1, 30)) return;
    boxAge_ = 0;
    const QList<QAbstractButton*> buttons = box->buttons();
    if (!buttons.isEmpty()) buttons[pick(0, static_cast<int>(buttons.size()) - 1)]->click();
  }

  TForm1& form_;
  std::mt19937 random_;
  QString saveFolder_;
  QTimer boxes_;
  int boxAge_ = 0;
  bool inDialog_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kelvora_kill_driver SEED SETTINGS-FILE SAVE-FOLDER\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TForm1::prepareApplication(app);
  const unsigned seed = static_cast<unsigned>(std::stoul(argv[1]));
  QtScheduler scheduler;
  TForm1 form(scheduler);
  std::mt19937 answers(seed ^ 0x5eedu);
  form.setResumeAnswer([&answers](const QString&) { return answers() % 10 != 0; });
  form.setNoticeShower(
      [](const QString& text) { std::fprintf(stderr, "notice: %s\n", qPrintable(text)); });
  // "New session" in the resume question asks whether to save the log
  // first: answered at random, Start over or Cancel (which asks again).
  QTimer early;
  QObject::connect(&early, &QTimer::timeout, [&answers] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    QAbstractButton* button =
        box->button(answers() % 2 == 0 ? QMessageBox::Discard : QMessageBox::Cancel);
    if (button) button->click();
  });
  early.start(40);
  form.beginSession();
  early.stop();
  form.keepSettingsIn(
      std::make_unique<QSettings>(QString::fromLocal8Bit(argv[2]), QSettings::IniFormat));
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  Hand hand(form, seed, QString::fromLocal8Bit(argv[3]));
  say("ready");
  say("play");
  hand.start();
  return app.exec();
}
