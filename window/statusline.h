// The session at a glance: one line in the free strip under the header with
// the spins entered, the live bets and their hits, the live bets missed in a
// row and the net result at the table, as the engine's tally counts them;
// then what the next live bet puts on the table, or what a held-back proposal
// waits for. A refused input shows its reason there for a few seconds.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "engine/controls.h"

namespace kelvora {
class Engine;
class Scheduler;
}  // namespace kelvora

// The counters of the session of `engine`, e.g.
// "Spins 7 · Bets 2 · Hits 1 · Misses in a row 1 · Net -18".
QString sessionStatus(const kelvora::Engine& engine);
// What the next spin is bet on: "On the table 18 × 10 000 = 180 000" while a
// bet is live, "Safe Level: waiting for 2 more misses" while a proposal is
// held back, else empty.
QString betStatus(const kelvora::Engine& engine);

class StatusLine : public QWidget {
 public:
  // A reason is timed on `scheduler`, which must outlive this.
  StatusLine(kelvora::Scheduler& scheduler, QWidget* parent);

  void refresh(const kelvora::Engine& engine);
  // Shows why an input was refused, in place of the line, for a few seconds.
  void showReason(const QString& reason);
  // Shows what a command did ("Saved 12 spins to ..."), the same way.
  void showNote(const QString& note);

  // What is shown: the reason while there is one, else the session's line.
  QString text() const { return reason_.isEmpty() ? text_ : reason_; }
  QString reason() const { return reason_; }
  QFont textFont() const { return textFont_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showText();

  void showMessage(const QString& message, bool refusal);

  kelvora::ControlRegistry timers_;
  kelvora::Timer reasonTimer_;
  QString text_;
  QString reason_;
  bool refusal_ = false;  // the message is a refusal's reason
  QFont textFont_;
};
