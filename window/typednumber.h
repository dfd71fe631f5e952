// A number entered from the keyboard. The digits typed are shown beside the
// history strip until Enter enters them (as a click on the number's cell
// would), Escape clears them or two seconds pass without a key; Backspace
// takes back the last one. A number that is not taken stays shown, struck
// out, for those two seconds; one typed while the lights run waits, shown,
// until it can be entered.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "engine/controls.h"

QT_BEGIN_NAMESPACE
class QKeyEvent;
QT_END_NAMESPACE

namespace kelvora {
class Scheduler;
}

class TypedNumber : public QWidget {
 public:
  enum class Outcome { Entered, NoSuchNumber, CellTakesNoClick, Later };
  // Enters a typed number (0 to 99) and says what became of it.
  using Enter = std::function<Outcome(int number)>;

  // The silence is measured on `scheduler`, which must outlive this.
  TypedNumber(kelvora::Scheduler& scheduler, Enter enter, QWidget* parent);

  // Takes a key that belongs to number entry and returns true; any other key,
  // and Enter, Backspace or Escape with nothing typed, are left alone.
  bool takeKey(const QKeyEvent& key);
  // Forgets what was typed.
  void clear();
  // Enters the number that waits (Outcome::Later), if one does.
  void enterWaiting();
  // Told when a digit past the second is typed.
  std::function<void()> onTooManyDigits;

  // What is shown: the digits typed, or a number not taken.
  QString shown() const { return digits_; }
  bool refused() const { return refused_; }
  bool waiting() const { return waiting_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showDigits(QString digits, bool refused, const QString& reason = {});
  void enterDigits();

  Enter enter_;
  kelvora::ControlRegistry timers_;
  kelvora::Timer silence_;
  QString digits_;
  bool refused_ = false;
  bool waiting_ = false;
};
