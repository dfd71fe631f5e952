#include "window/statusline.h"

#include <QPainter>

#include "engine/engine.h"
#include "window/colors.h"
#include "window/fittedtext.h"
#include "window/presentation.h"

namespace {

QString signedFigure(int64_t value) {
  return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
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
      .arg(signedFigure(bets.netResult()));
}

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Status"));
  setFont(arial(9));
  setToolTip(QStringLiteral(
      "Spins entered; live bets (proposals lit as a bet) and their hits; live bets missed "
      "since the last hit; and what the live bets won or lost at the table, in units of the "
      "bet: each costs its bet on every lit number, a hit returns 36 times the bet."));
}

void StatusLine::refresh(const kelvora::Engine& engine) {
  const QString text = sessionStatus(engine);
  if (text == text_) return;
  text_ = text;
  textFont_ = fittedFont(font(), text_, width());
  setAccessibleName(text_);
  update();
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(toQColor(kelvora::colors::kSilver));
  painter.setFont(textFont_);
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}
