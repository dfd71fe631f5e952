// SPDX-License-Identifier: GPL-3.0-or-later
// The session at a glance: the strip under the header. On its left, in
// small words, the spins entered, the live bets and their hits and the live
// bets missed in a row, as the engine's tally counts them, and what Safe
// Level holds back; on its right, large, the money: the net result at the
// table, what the next live bet puts on it and, with a bankroll set, what is
// left of it. A refused input, or what a command did, shows in place of the
// words for a few seconds; a first start shows how to begin; a next bet that
// the table or the bankroll cannot take is said there while it stands.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/controls.h"

namespace kelvora {
class Engine;
class Scheduler;
}  // namespace kelvora

// The counters of the session of `engine`, e.g.
// "Spins 7 · Bets 2 · Hits 1 · Misses in a row 1".
QString sessionStatus(const kelvora::Engine& engine);
// How many more misses Safe Level waits for while it holds back the
// proposal being drawn or drawn; 0 while it holds back none.
int heldBackMisses(const kelvora::Engine& engine);
// "Held back by Safe Level: 2 more misses" while Safe Level holds a proposal
// back, else empty.
QString heldBackStatus(const kelvora::Engine& engine);

// What the next spin puts on the table while a bet is live (and no lights
// run): the lit numbers times the bet shown (in "Sequential 3.2" the
// sequence's numbers times the stake).
struct TableBet {
  int numbers = 0;
  int64_t bet = 0;
  int64_t amount = 0;
};
std::optional<TableBet> tableBet(const kelvora::Engine& engine);

// One sum of money, large and in high contrast, after its caption in the
// small words: whole when it fits, else shortened ("12.3 M"); the whole
// figure is always its tool tip and its accessible name.
class MoneyFigure : public QWidget {
 public:
  MoneyFigure(const QString& caption, const QString& name, QWidget* parent);

  // Shows `amount` (a gain with its plus sign when `withSign`); `detail`
  // follows the whole figure in the tool tip.
  void showAmount(int64_t amount, bool withSign, const QString& detail = {});
  // The figure as drawn, and its font.
  QString figure() const { return figure_; }
  QFont figureFont() const { return figureFont_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  QString name_;
  QString figure_;
  QColor colour_;
  QFont captionFont_;
  QFont figureFont_;
  int widest_ = 0;  // the widest figure shown whole
};

class StatusLine : public QWidget {
 public:
  // A reason is timed on `scheduler`, which must outlive this.
  StatusLine(kelvora::Scheduler& scheduler, QWidget* parent);

  void refresh(const kelvora::Engine& engine);
  // Shows why an input was refused, in place of the words, for a few seconds.
  void showReason(const QString& reason);
  // Shows what a command did ("Saved 12 spins to ..."), the same way.
  void showNote(const QString& note);
  // Shows `hint` in place of the words until the first spin is entered.
  void showHint(const QString& hint);

  // What the words show: the reason while there is one, else a warning of
  // the next bet, else the hint or the session's words.
  QString text() const {
    return !reason_.isEmpty() ? reason_ : !warning_.isEmpty() ? warning_ : text_;
  }
  // What the next bet passes (the table maximum, the bankroll left), or empty.
  QString warning() const { return warning_; }
  QString reason() const { return reason_; }
  // The words' font, narrowed to fit them.
  QFont textFont() const;
  // The money shown, from left to right (the net result last, at the right end).
  std::vector<const MoneyFigure*> figures() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showMessage(const QString& message, bool refusal);
  void showText();
  // The figures from the right edge, the words in what is left.
  void layOut();

  kelvora::ControlRegistry timers_;
  kelvora::Timer reasonTimer_;
  QString text_;
  QString reason_;
  QString hint_;
  QString warning_;
  bool refusal_ = false;  // the message is a refusal's reason
  // Measured when next drawn or asked: the words may change several times
  // before the window's first frame.
  mutable QFont textFont_;
  mutable bool textFitted_ = false;
  int wordsWidth_ = 0;
  MoneyFigure* net_;
  MoneyFigure* left_;
  MoneyFigure* onTable_;
};
