// SPDX-License-Identifier: GPL-3.0-or-later
// A number entered from the keyboard. The digits typed are shown beside the
// history strip until Enter enters them (as a click on the number's cell
// would), Escape clears them or two seconds pass without a key; Backspace
// takes back the last one. A number that is not taken stays shown, struck
// out, for those two seconds. A number entered while the lights run waits
// its turn in the engine (Engine::typedWaiting); the numbers that wait are
// shown, in gold, before the digits being typed, until each is entered.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "engine/controls.h"

QT_BEGIN_NAMESPACE
class QKeyEvent;
QT_END_NAMESPACE

namespace kelvora {
class Scheduler;
}

class TypedNumber : public QWidget {
 public:
  enum class Outcome { Entered, Waits, NoSuchNumber, CellTakesNoClick };
  // Enters a typed number (0 to 99) and says what became of it.
  using Enter = std::function<Outcome(int number)>;

  // The silence is measured on `scheduler`, which must outlive this. The
  // widget is as wide as what it shows, from where it is placed on, at most
  // to its parent's right edge.
  TypedNumber(kelvora::Scheduler& scheduler, Enter enter, QWidget* parent);

  // Takes a key that belongs to number entry and returns true; any other key,
  // and Enter, Backspace or Escape with nothing typed, are left alone.
  bool takeKey(const QKeyEvent& key);
  // Forgets the digits being typed (the numbers that wait are the engine's).
  void clear();
  // The numbers that wait their turn, in the order they were typed.
  void showWaiting(const std::vector<int>& numbers);
  // Told when a digit past the second is typed.
  std::function<void()> onTooManyDigits;

  // What is being typed: the digits, or a number not taken.
  QString shown() const { return digits_; }
  bool refused() const { return refused_; }
  const std::vector<int>& waiting() const { return waiting_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showDigits(QString digits, bool refused, const QString& reason = {});
  void enterDigits();
  // Sized to what it shows, named for assistive technology, shown or hidden.
  void relayout();

  Enter enter_;
  kelvora::ControlRegistry timers_;
  kelvora::Timer silence_;
  QString digits_;
  QString digitsName_;  // what the accessible name says of the digits
  bool refused_ = false;
  std::vector<int> waiting_;
};
