// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statusline.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "engine/engine.h"
#include "engine/money.h"
#include "session/bankroll.h"
#include "window/colors.h"
#include "window/fittedtext.h"
#include "window/losingrun.h"
#include "window/money.h"
#include "window/presentation.h"
#include "window/tablemoney.h"

namespace {

constexpr int kReasonMs = 4000;
const QString kSeparator = QStringLiteral(" \u00b7 ");

// The words in the window's small size; the money larger, in bold at the
// window's own size (11 px, the font of the BET box, which the first frame
// has loaded anyway), and never narrowed.
constexpr int kWordsPixels = 9;
constexpr int kFigurePixels = 11;
constexpr int kCaptionGap = 4;  // between a caption and its figure
constexpr int kGap = 12;        // between the parts of the strip

// How many losses in a row ahead the tool tip of what is on the table tells.
constexpr int kLossesAhead = 7;

const QColor kGain(120, 225, 120);
const QColor kLoss(255, 125, 110);

int litNumbers(const kelvora::Engine& engine) {
  int lit = 0;
  for (int n = 0; n < kelvora::kNumbers; ++n) lit += engine.actNumber(n)->visible() ? 1 : 0;
  return lit;
}

}  // namespace

QString sessionStatus(const kelvora::Engine& engine) {
  const kelvora::BetTally& bets = engine.tally();
  return QStringLiteral("Spins %1 \u00b7 Bets %2 \u00b7 Hits %3 \u00b7 Misses in a row %4")
      .arg(engine.NumbersList.count())
      .arg(bets.liveBets())
      .arg(bets.hits())
      .arg(bets.missesInARow());
}

int heldBackMisses(const kelvora::Engine& engine) {
  const int wait = engine.safeLevelWait();
  if (wait <= 0) return 0;
  // A run draws a proposal that the gate keeps dark; once drawn, it is
  // listed and nothing is lit.
  if (engine.inputLocked()) return wait;
  return engine.Prediction_List.count() > 0 && litNumbers(engine) == 0 ? wait : 0;
}

QString heldBackStatus(const kelvora::Engine& engine) {
  const int waiting = heldBackMisses(engine);
  if (waiting == 0) return {};
  return waiting == 1 ? QStringLiteral("Held back by Safe Level: 1 more miss")
                      : QStringLiteral("Held back by Safe Level: %1 more misses").arg(waiting);
}

std::optional<TableBet> tableBet(const kelvora::Engine& engine) {
  // Mid-run the proposal is still being lit: the bet is known when it ends.
  if (engine.inputLocked() || engine.Bet_Active != 1) return std::nullopt;
  const int lit = litNumbers(engine);
  const int64_t bet = engine.Bet.number().value_or(0);
  if (lit == 0 || bet <= 0) return std::nullopt;
  try {
    return TableBet{lit, bet, kelvora::costOfBet(bet, lit)};
  } catch (const kelvora::MoneyRangeError&) {
    return std::nullopt;  // a spin on it would be refused: nothing goes on the table
  }
}

MoneyFigure::MoneyFigure(const QString& caption, const QString& name, QWidget* parent)
    : QWidget(parent),
      caption_(caption),
      name_(name),
      captionFont_(arial(kWordsPixels)),
      figureFont_(arial(kFigurePixels, true)) {
  setFont(captionFont_);
}

void MoneyFigure::showAmount(int64_t amount, bool withSign, const QString& detail) {
  const QString whole = withSign ? signedMoney(amount) : money(amount);
  // Seven digits whole, grouped; past them the figure is shortened, never
  // narrowed or made smaller.
  const QFontMetrics metrics(figureFont_);
  if (widest_ == 0)
    widest_ = std::max(metrics.horizontalAdvance(signedMoney(9'999'999)),
                       metrics.horizontalAdvance(money(-9'999'999)));
  figure_ =
      metrics.horizontalAdvance(whole) <= widest_ ? whole : abbreviatedMoney(amount, withSign);
  colour_ = !withSign || amount == 0 ? QColor(Qt::white) : amount > 0 ? kGain : kLoss;
  const QString said = name_ + QChar(u' ') + whole;
  setAccessibleName(said);
  setToolTip(detail.isEmpty() ? said : said + QStringLiteral(": ") + detail);
  updateGeometry();
  update();
}

QSize MoneyFigure::sizeHint() const {
  const int width = QFontMetrics(captionFont_).horizontalAdvance(caption_) + kCaptionGap +
                    QFontMetrics(figureFont_).horizontalAdvance(figure_);
  return {width, QFontMetrics(figureFont_).height()};
}

void MoneyFigure::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The caption on the figure's baseline.
  const QFontMetrics big(figureFont_);
  const int baseline = (height() + big.ascent() - big.descent()) / 2;
  painter.setFont(captionFont_);
  painter.setPen(toQColor(kelvora::colors::kSilver));
  painter.drawText(0, baseline, caption_);
  painter.setFont(figureFont_);
  painter.setPen(colour_);
  painter.drawText(width() - big.horizontalAdvance(figure_), baseline, figure_);
}

StatusLine::StatusLine(kelvora::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      reasonTimer_(timers_, "reason", kReasonMs, false, scheduler),
      net_(new MoneyFigure(QStringLiteral("Net"), QStringLiteral("Net result"), this)),
      left_(new MoneyFigure(QStringLiteral("Left"), QStringLiteral("Bankroll left"), this)),
      onTable_(
          new MoneyFigure(QStringLiteral("On the table"), QStringLiteral("On the table"), this)) {
  setObjectName(QStringLiteral("Status"));
  setFont(arial(kWordsPixels));
  net_->setObjectName(QStringLiteral("NetResult"));
  onTable_->setObjectName(QStringLiteral("OnTheTable"));
  onTable_->hide();
  left_->setObjectName(QStringLiteral("BankrollLeft"));
  left_->hide();
  setToolTip(QStringLiteral(
      "Spins entered; live bets (proposals lit as a bet) and their hits; live bets missed "
      "since the last hit; and what Safe Level holds back."));
  reasonTimer_.onTimer = [this] {
    reasonTimer_.setEnabled(false);
    reason_.clear();
    showText();
  };
}

std::vector<const MoneyFigure*> StatusLine::figures() const {
  std::vector<const MoneyFigure*> shown;
  for (const MoneyFigure* figure : {onTable_, left_, net_})
    if (!figure->isHidden()) shown.push_back(figure);
  return shown;
}

void StatusLine::refresh(const kelvora::Engine& engine) {
  if (!hint_.isEmpty() && engine.NumbersList.count() > 0) hint_.clear();
  QString text = hint_.isEmpty() ? sessionStatus(engine) : hint_;
  if (const QString held = heldBackStatus(engine); !held.isEmpty() && hint_.isEmpty())
    text += kSeparator + held;

  net_->showAmount(engine.tally().netResult(), true,
                   QStringLiteral("what the live bets won or lost at the table, in units of the "
                                  "bet: each costs its bet on every lit number, a hit returns "
                                  "%1 times the bet")
                       .arg(kelvora::kPayout));
  if (const std::optional<int64_t> left = kelvora::session::bankrollLeft(engine)) {
    left_->showAmount(*left, false,
                      QStringLiteral("the bankroll and the net result together, what is left "
                                     "to bet"));
    left_->show();
  } else {
    left_->hide();
  }
  // A warning that names what the next bet puts on the table stands in its place.
  const NextBetWarning warned = nextBetWarning(engine);
  const QString& warning = warned.text;
  if (const std::optional<TableBet> next = tableBet(engine); next && !warned.namesTheCost) {
    onTable_->showAmount(next->amount, false,
                         QStringLiteral("%1 numbers \u00d7 %2, what the next spin puts on the "
                                        "table")
                             .arg(next->numbers)
                             .arg(money(next->bet)));
    // What the losses in a row to come would cost, where the bet follows a progression.
    if (const std::vector<LosingRunStep> run = losingRun(engine.nextBets(kLossesAhead));
        run.size() > 1)
      onTable_->setToolTip(QStringLiteral("<p>%1</p>").arg(onTable_->toolTip().toHtmlEscaped()) +
                           losingRunTable(run));
    onTable_->show();
  } else {
    onTable_->hide();
  }
  layOut();
  if (text == text_ && warning == warning_) return;
  text_ = std::move(text);
  warning_ = warning;
  showText();
}

void StatusLine::showHint(const QString& hint) {
  hint_ = hint;
  text_ = hint;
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
  textFitted_ = false;
  setAccessibleName(text());
  update();
}

QFont StatusLine::textFont() const {
  if (!textFitted_) {
    textFont_ = fittedFont(font(), text(), wordsWidth_);
    textFitted_ = true;
  }
  return textFont_;
}

void StatusLine::layOut() {
  // The net result keeps its place at the right end; the bankroll left, with
  // a bankroll set, comes left of it, and what is on the table, shown while
  // a bet is live, left of that.
  int right = width();
  for (MoneyFigure* figure : {net_, left_, onTable_}) {
    if (figure->isHidden()) continue;
    const int w = figure->sizeHint().width();
    figure->setGeometry(right - w, 0, w, height());
    right -= w + kGap;
  }
  const int words = std::max(0, right);
  if (words != wordsWidth_) {
    wordsWidth_ = words;
    showText();
  }
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
  textFitted_ = false;
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A refusal in the warm colour of the table's gold, apart from the counters.
  painter.setPen(!reason_.isEmpty()    ? (refusal_ ? kRefusalColour : QColor(Qt::white))
                 : !warning_.isEmpty() ? kRefusalColour
                                       : toQColor(kelvora::colors::kSilver));
  painter.setFont(textFont());
  painter.drawText(QRect(0, 0, wordsWidth_, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
