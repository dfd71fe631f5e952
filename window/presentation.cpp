// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/presentation.h"

#include "engine/engine.h"
#include "window/colors.h"

using kelvora::Control;
using kelvora::Engine;

// The size is in pixels, not points, so the text keeps its proportion to the pixel rectangles used
// below whatever the screen's dots per inch.
QFont arial(int pixels, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

namespace {

// Only the name and font are required. Arguments are positional, so a caller that wants a
// transparent label must also spell out colour and alignment.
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

// For controls that need no text colour or alignment of their own; whatever is not set here keeps
// the default of Presentation.
Presentation named(QString accessibleName, QFont font = arial(11)) {
  Presentation p;
  p.accessibleName = std::move(accessibleName);
  p.font = std::move(font);
  return p;
}

// A control the player operates, with what it does in one line.
Presentation setting(QString accessibleName, QFont font, QString toolTip) {
  Presentation p = named(std::move(accessibleName), std::move(font));
  p.toolTip = std::move(toolTip);
  return p;
}

}  // namespace

// Builds one entry per control, keyed by the control's address, so the table fits only the engine
// it was built from and is of use only while that engine lives. The engine is read for addresses,
// bounds and names. The tool tips are fixed text: a changed rule in the engine needs its wording
// changed here as well.
PresentationTable presentations(const Engine& e) {
  PresentationTable table;
  auto add = [&table](const Control& control, Presentation p) {
    // emplace leaves an existing entry alone, so adding the same control twice keeps the first
    // presentation. Later corrections have to go through table.at(), as the panel's loop does.
    table.emplace(&control, std::move(p));
  };
  {
    Presentation background = named(QStringLiteral("Roulette table"));
    background.picture = QStringLiteral("background");
    add(e.Image1, background);
  }
  // Counts from 1 to 11, so the spoken names match the indexes; index 0 gets no entry from this
  // loop.
  for (size_t k = 1; k <= 11; ++k)
    add(e.Num[k], label(QStringLiteral("History %1").arg(k), arial(9), Qt::white,
                        Qt::AlignHCenter | Qt::AlignTop));

  // The bet row.
  add(e.Label18, label(QStringLiteral("Label18"), arial(9)));
  {
    Presentation initialBet =
        setting(QStringLiteral("Init. Bet"), arial(9, true),
                QStringLiteral("Your base bet: every bet shown is a row of the betting system "
                               "times this amount"));
    initialBet.money = true;
    add(e.Initial_Bet, initialBet);
  }
  {
    // The bet fills the dark slot of the BET box (see assets/background.svg),
    // wide enough for seven digits at full size; longer bets narrow to fit.
    Presentation bet = label(QStringLiteral("Bet"), arial(11, true),
                             toQColor(kelvora::colors::kSilver), Qt::AlignHCenter, true);
    // An explicit place, in the form's coordinates: x from 80 to 123 and y from 187 to 200. It
    // does not follow the control's designed bounds, so it has to be moved by hand if the
    // background's slot moves.
    bet.place = QRect(80, 187, 44, 14);
    bet.readWhole = true;
    bet.money = true;
    add(e.Bet, bet);
  }
  {
    Presentation progress = named(QStringLiteral("Progress"));
    progress.color = toQColor(kelvora::colors::kOrange);
    add(e.ProgressBar, progress);
  }
  {
    Presentation frame = named(QStringLiteral("Reset frame"));
    // Chosen explicitly here, whereas Shape1 further down keeps the default form.
    frame.shapeForm = Presentation::ShapeForm::Rectangle;
    add(e.Shape2, frame);
  }
  add(e.Reset_Bets, setting(QStringLiteral("Reset"), arial(11, true),
                            QStringLiteral("Start the bets over from the first row of the "
                                           "betting system")));
  {
    Presentation hint = named(QStringLiteral("Bet changed"));
    hint.mix = Presentation::Mix::MaskNotDestination;
    add(e.Bet_Hint, hint);
  }

  // The settings row.
  add(e.Label12, label(QStringLiteral("Label12"), arial(9)));
  add(e.Game_Mode,
      setting(QStringLiteral("Game Mode"), arial(9, true),
              QStringLiteral("How the numbers are proposed: Smart 2021 from the whole wheel, "
                             "Equal field six from each third, Sequential 3.2 as a growing "
                             "sequence, TESSARIN-3 from relation squares")));
  add(e.Label14, label(QStringLiteral("Label14"), arial(9)));
  add(e.Betting_System,
      setting(QStringLiteral("Betting System"), arial(9, true),
              QStringLiteral("How the bet moves: Martingale doubles after a miss and starts "
                             "over after a hit, Donald adds one after a miss and takes one off "
                             "after a hit, Blind adds one every spin")));
  add(e.Label15, label(QStringLiteral("Label15"), arial(9)));
  add(e.SafeLevel, setting(QStringLiteral("Safe Level"), arial(11),
                           QStringLiteral("Misses in a row before a proposal is lit as a bet "
                                          "(0: every proposal is)")));
  add(e.Shape1, named(QStringLiteral("Safe Level badge")));
  // The last argument turns on transparency, and the white and the alignment before it are there
  // partly because it can only be reached past them.
  add(e.Label11, label(QStringLiteral("Safe Level value"), arial(11, true), Qt::white,
                       Qt::AlignHCenter, true));
  add(e.Fixed_Matrix, setting(QStringLiteral("Fixed Matrix"), arial(11),
                              QStringLiteral("After a hit, light the same 18 numbers again "
                                             "instead of drawing new ones")));
  {
    Presentation gauge = named(QStringLiteral("ReCalculate progress"));
    gauge.color = toQColor(kelvora::colors::kOlive);
    gauge.framed = true;
    add(e.CGauge2, gauge);
  }
  add(e.ReCalculate,
      setting(QStringLiteral("ReCalculate"), arial(9, true),
              QStringLiteral("Not in use: ReCalculate has no work in this version and stays off")));

  // The sequential settings, shown below the settings row in "Sequential 3.2".
  {
    const kelvora::Bounds& panel = e.Panel1.bounds();
    Presentation ground = named(QStringLiteral("Sequential settings"));
    // Only the size comes from the panel's own bounds. The left edge is fixed at 0 and the top is
    // that of Label24, so moving that label moves the whole group. The place must be set, since
    // the loop over the panel's controls takes its corner from it.
    ground.place = QRect(0, e.Label24.bounds().top, panel.width, panel.height);
    add(e.Panel1, ground);
  }
  add(e.Label13, label(QStringLiteral("Label13"), arial(9)));
  add(e.Mode3_Reset,
      setting(QStringLiteral("Reset on"), arial(9, true),
              QStringLiteral("When a sequence starts over: the balance back at or above its "
                             "start, only above it, or only by Reset")));
  add(e.Bevel2, named(QStringLiteral("Bevel2")));
  add(e.Label19, label(QStringLiteral("Label19"), arial(9)));
  add(e.Increase_Till, setting(QStringLiteral("Increase till"), arial(9, true),
                               QStringLiteral("How many numbers the sequence grows to")));
  add(e.Bevel1, named(QStringLiteral("Bevel1")));
  add(e.Label22, label(QStringLiteral("Label22"), arial(9)));
  add(e.Progression, setting(QStringLiteral("Progression"), arial(9, true),
                             QStringLiteral("How the stake climbs: Double doubles it, "
                                            "+ Init. Bet adds one initial bet")));
  add(e.Label20, label(QStringLiteral("Label20"), arial(9)));
  add(e.Sequential_Losses,
      setting(QStringLiteral("M. Count"), arial(9, true),
              QStringLiteral("Misses in a row that must come before a hit for the stake to "
                             "climb")));
  add(e.Label21, label(QStringLiteral("Label21"), arial(9)));
  add(e.Sequential_Wins,
      setting(QStringLiteral("W. Count"), arial(9, true),
              QStringLiteral("Hits counted before the stake climbs, after the misses of "
                             "M. Count")));
  // The panel's controls where the panel is drawn.
  const QPoint panelCorner = table.at(&e.Panel1).place->topLeft();
  // Runs after the panel's controls have been added, because at() throws for a child without an
  // entry. A new control on Panel1 therefore needs its add() above this loop.
  for (const Control* c : e.controls()) {
    // Compares the direct parent only; a control nested deeper would be skipped.
    if (c->parent() != &e.Panel1) continue;
    const kelvora::Bounds& b = c->bounds();
    // A child's bounds count from the panel's corner, so the corner is added to get a place on the
    // form. With the panel at (0, 150), a child at (12, 4) lands at (12, 154) with its size
    // unchanged. Any place given to the child earlier is overwritten.
    table.at(c).place = QRect(panelCorner + QPoint(b.left, b.top), QSize(b.width, b.height));
  }

  // Hidden labels of the visible area, in the window's default font.
  for (const kelvora::Label* hidden : {&e.Balance, &e.Balance2})
    add(*hidden, label(QString::fromStdString(hidden->name()), arial(11)));
  {
    // The sequence's length in "Sequential 3.2" and "TESSARIN-3": in the
    // status line's font and colour, on the carbon, its figure right after
    // "Numbers:" (wide enough for two digits, which the designed width of
    // one would cut), well clear of the status line.
    const QColor silver = toQColor(kelvora::colors::kSilver);
    // Centring both texts vertically, rather than using label's default top alignment, goes with
    // the heights taken from each control's bounds.
    const Qt::Alignment middle = Qt::AlignLeft | Qt::AlignVCenter;
    Presentation caption = label(QStringLiteral("Numbers"), arial(9), silver, middle, true);
    const kelvora::Bounds& c = e.Label25.bounds();
    // Keeps the designed corner and height and replaces only the width: 41 pixels, from c.left to
    // c.left + 40.
    caption.place = QRect(c.left, c.top, 41, c.height);
    add(e.Label25, caption);
    Presentation count =
        label(QStringLiteral("Sequential_Numbers_Count"), arial(9, true), silver, middle, true);
    const kelvora::Bounds& b = e.Sequential_Numbers_Count.bounds();
    // The left edge is measured from the caption, not from the count's own bounds, so the two move
    // together. Starting at 43 leaves two pixels after the caption's 41; the top and height remain
    // the count's own.
    count.place = QRect(c.left + 43, b.top, 16, b.height);
    add(e.Sequential_Numbers_Count, count);
  }

  // The table: per number its plain and gold pictures, its last-number mark
  // and its cell button, each read out as the number.
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    // Shared by all four entries of this number. The plain picture and the button carry the bare
    // digits, while the gold picture and the mark add a word that tells their state.
    const QString digits = QString::number(n);
    Presentation plain = named(digits);
    // The picture name is built from the number, cell_plain_0 for zero, so the artwork must have a
    // picture under each such name; the gold ones follow the same pattern.
    plain.picture = QStringLiteral("cell_plain_%1").arg(n);
    add(*e.cellPicture(n), plain);

    Presentation gold = named(digits + QStringLiteral(", active"));
    gold.picture = QStringLiteral("cell_gold_%1").arg(n);
    add(*e.actNumber(n), gold);

    Presentation mark = named(digits + QStringLiteral(", last number"));
    mark.mix = Presentation::Mix::MaskNotDestination;
    add(*e.lastNumber(n), mark);

    // The digits serve as both the accessible name and the tool tip.
    add(*e.flatButton(n), setting(digits, arial(11, true), digits));
  }
  return table;
}
