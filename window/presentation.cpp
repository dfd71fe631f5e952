#include "window/presentation.h"

#include "engine/engine.h"
#include "window/colors.h"

using kelvora::Control;
using kelvora::Engine;

QFont arial(int pixels, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

namespace {

Presentation label(QString accessibleName, QFont font, QColor color = Qt::white,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop,
                   bool transparent = false) {
  Presentation p;
  p.accessibleName = std::move(accessibleName);
  p.font = std::move(font);
  p.color = color;
  p.alignment = alignment;
  p.transparent = transparent;
  return p;
}

Presentation named(QString accessibleName, QFont font = arial(11)) {
  Presentation p;
  p.accessibleName = std::move(accessibleName);
  p.font = std::move(font);
  return p;
}

}  // namespace

PresentationTable presentations(const Engine& e) {
  PresentationTable table;
  auto add = [&table](const Control& control, Presentation p) {
    table.emplace(&control, std::move(p));
  };
  {
    Presentation background = named(QStringLiteral("Roulette table"));
    background.picture = QStringLiteral("background");
    add(e.Image1, background);
  }
  for (size_t k = 1; k <= 11; ++k)
    add(e.Num[k], label(QStringLiteral("History %1").arg(k), arial(9), Qt::white,
                        Qt::AlignHCenter | Qt::AlignTop));

  // The bet row.
  add(e.Label18, label(QStringLiteral("Label18"), arial(9)));
  add(e.Initial_Bet, named(QStringLiteral("Init. Bet"), arial(9, true)));
  add(e.Bet, label(QStringLiteral("Bet"), arial(11, true), toQColor(kelvora::colors::kSilver),
                   Qt::AlignHCenter, true));
  {
    Presentation progress = named(QStringLiteral("Progress"));
    progress.color = toQColor(kelvora::colors::kOrange);
    add(e.ProgressBar, progress);
  }
  {
    Presentation frame = named(QStringLiteral("Reset frame"));
    frame.shapeForm = Presentation::ShapeForm::Rectangle;
    add(e.Shape2, frame);
  }
  add(e.Reset_Bets, named(QStringLiteral("Reset"), arial(11, true)));
  {
    Presentation hint = named(QStringLiteral("Bet changed"));
    hint.mix = Presentation::Mix::MaskNotDestination;
    add(e.Bet_Hint, hint);
  }

  // The settings row.
  add(e.Label12, label(QStringLiteral("Label12"), arial(9)));
  add(e.Game_Mode, named(QStringLiteral("Game Mode"), arial(9, true)));
  add(e.Label14, label(QStringLiteral("Label14"), arial(9)));
  add(e.Betting_System, named(QStringLiteral("Betting System"), arial(9, true)));
  add(e.Label15, label(QStringLiteral("Label15"), arial(9)));
  add(e.SafeLevel, named(QStringLiteral("Safe Level")));
  add(e.Shape1, named(QStringLiteral("Safe Level badge")));
  add(e.Label11, label(QStringLiteral("Safe Level value"), arial(11, true), Qt::white,
                       Qt::AlignHCenter, true));
  add(e.Fixed_Matrix, named(QStringLiteral("Fixed Matrix")));
  {
    Presentation gauge = named(QStringLiteral("ReCalculate progress"));
    gauge.color = toQColor(kelvora::colors::kOlive);
    gauge.framed = true;
    add(e.CGauge2, gauge);
  }
  add(e.ReCalculate, named(QStringLiteral("ReCalculate"), arial(9, true)));

  // Hidden labels of the visible area, in the window's default font.
  for (const kelvora::Label* hidden :
       {&e.Balance, &e.Balance2, &e.Label25, &e.Sequential_Numbers_Count})
    add(*hidden, label(QString::fromStdString(hidden->name()), arial(11)));

  // The table: per number its plain and gold pictures, its last-number mark
  // and its cell button, each read out as the number.
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    const QString digits = QString::number(n);
    Presentation plain = named(digits);
    plain.picture = QStringLiteral("cell_plain_%1").arg(n);
    add(*e.cellPicture(n), plain);

    Presentation gold = named(digits + QStringLiteral(", active"));
    gold.picture = QStringLiteral("cell_gold_%1").arg(n);
    add(*e.actNumber(n), gold);

    Presentation mark = named(digits + QStringLiteral(", last number"));
    mark.mix = Presentation::Mix::MaskNotDestination;
    add(*e.lastNumber(n), mark);

    add(*e.flatButton(n), named(digits, arial(11, true)));
  }
  return table;
}
