#include "window/statusline.h"

#include <QPainter>

#include "engine/convert.h"
#include "engine/engine.h"
#include "window/colors.h"
#include "window/fittedtext.h"
#include "window/money.h"
#include "window/presentation.h"

namespace {

constexpr int kReasonMs = 4000;
const QString kSeparator = QStringLiteral(" \u00b7 ");

QString signedMoney(int64_t value) {
  return value > 0 ? QStringLiteral("+") + money(value) : money(value);
}

int litNumbers(const kelvora::Engine& engine) {
  int lit = 0;
  for (int n = 0; n < kelvora::kNumbers; ++n) lit += engine.actNumber(n)->visible() ? 1 : 0;
  return lit;
}

}  // namespace

QString sessionStatus(const kelvora::Engine& engine) {
  const kelvora::BetTally& bets = engine.tally();
  return QStringLiteral(
             "Spins %1 \u00b7 Bets %2 \u00b7 Hits %3 \u00b7 Misses in a row %4 \u00b7 Net %5")
      .arg(engine.NumbersList.count())
      .arg(bets.liveBets())
      .arg(bets.hits())
      .arg(bets.missesInARow())
      .arg(signedMoney(bets.netResult()));
}

QString betStatus(const kelvora::Engine& engine) {
  // Mid-run the proposal is still being lit: the bet is known when it ends.
  if (engine.inputLocked()) return {};
  const int lit = litNumbers(engine);
  if (engine.Bet_Active == 1 && lit > 0) {
    const int64_t bet = engine.Bet.number().value_or(0);
    if (bet <= 0) return {};
    return QStringLiteral("On the table %1 \u00d7 %2 = %3")
        .arg(lit)
        .arg(money(bet), money(lit * bet));
  }
  // A proposal drawn but not lit: the Safe Level gate lights the next one once
  // Loss_Streak has reached it, and each miss adds one. The sequence of
  // "Sequential 3.2" passes no gate.
  const int waiting = engine.SafeLevel.position() - engine.Loss_Streak;
  if (lit == 0 && engine.Game_Mode.itemIndex() != 2 && engine.Prediction_List.count() > 0 &&
      waiting > 0)
    return waiting == 1 ? QStringLiteral("Safe Level: waiting for 1 more miss")
                        : QStringLiteral("Safe Level: waiting for %1 more misses").arg(waiting);
  return {};
}

StatusLine::StatusLine(kelvora::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), reasonTimer_(timers_, "reason", kReasonMs, false, scheduler) {
  setObjectName(QStringLiteral("Status"));
  setFont(arial(9));
  setToolTip(QStringLiteral(
      "Spins entered; live bets (proposals lit as a bet) and their hits; live bets missed "
      "since the last hit; what the live bets won or lost at the table, in units of the "
      "bet: each costs its bet on every lit number, a hit returns 36 times the bet; and what "
      "the next bet puts on the table."));
  reasonTimer_.onTimer = [this] {
    reasonTimer_.setEnabled(false);
    reason_.clear();
    showText();
  };
}

void StatusLine::refresh(const kelvora::Engine& engine) {
  QString text = sessionStatus(engine);
  if (const QString bet = betStatus(engine); !bet.isEmpty()) text += kSeparator + bet;
  if (text == text_) return;
  text_ = std::move(text);
  showText();
}

void StatusLine::showReason(const QString& reason) {
  showMessage(reason, true);
}

void StatusLine::showNote(const QString& note) {
  showMessage(note, false);
}

void StatusLine::showMessage(const QString& reason, bool refusal) {
  reason_ = reason;
  refusal_ = refusal;
  // A few seconds from the last refusal.
  reasonTimer_.setEnabled(false);
  reasonTimer_.setEnabled(true);
  showText();
}

void StatusLine::showText() {
  textFont_ = fittedFont(font(), text(), width());
  setAccessibleName(text());
  update();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  textFont_ = fittedFont(font(), text(), width());
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A refusal in the warm colour of the table's gold, apart from the counters.
  painter.setPen(reason_.isEmpty() ? toQColor(kelvora::colors::kSilver)
                 : refusal_        ? QColor(240, 200, 120)
                                   : QColor(Qt::white));
  painter.setFont(textFont_);
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
