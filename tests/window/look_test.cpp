// SPDX-License-Identifier: GPL-3.0-or-later
// The window as it opens, and samples of the picture the form draws.
#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/window/form_fixture.h"
#include "window/money.h"
#include "window/presentation.h"
#include "window/sessionchart.h"

namespace kelvora::testing {
namespace {

QPoint badge() {  // inside Shape1, clear of the digit of Label11
  return {283, 240};
}

// Where text lies in a picture of light text on a dark ground.
struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;
  bool any() const { return left >= 0; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Ink inkOf(const QImage& picture) {
  Ink ink;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) < 96) continue;
      if (!ink.any()) ink = {x, x, y, y};
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

using Look = Form;

TEST_F(Look, TheWindowOpensCutToTheMarkerWithNothingLitAndTheBadgeGreen) {
  EXPECT_EQ(form.windowTitle(), nameAndVersion());
  EXPECT_EQ(form.size(), QSize(473, 259));
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "not resizable";
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form.pos(), QPoint(221, 122));
  EXPECT_EQ(form.font().pixelSize(), 11);
  const QString family = QFontInfo(form.font()).family();
  EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family.toStdString();

  EXPECT_EQ(litCells(), 0);
  for (int k = 1; k <= 10; ++k) {
    const std::string name = "Num" + std::to_string(k);
    EXPECT_EQ(labelText(name), QString()) << name;
    EXPECT_EQ(pixel(view(name)->geometry().center()), QColor(Qt::black)) << name;
  }
  EXPECT_EQ(pixel(badge()), kGreen);
  EXPECT_EQ(labelText("Label11"), QStringLiteral("0"));

  // The user moves the Safe Level one step with the keyboard.
  QWidget* safeLevel = view("SafeLevel");
  safeLevel->setFocus();
  QTest::keyClick(safeLevel, Qt::Key_Right);
  EXPECT_EQ(pixel(badge()), kMaroon);
  EXPECT_EQ(labelText("Label11"), QStringLiteral("1"));
}

TEST_F(Look, PicturesAndStripAreDrawnInTheirColours) {
  clickCell(0);  // the strip's first cell turns green
  engine.actNumber(17)->setVisible(true);
  struct Case {
    const char* name;
    QPoint point;
    QColor colour;
  };
  const Case cases[] = {
      {"plain cell 2", cellFace(2), kPlainFace},    {"gold cell 17", cellFace(17), kGoldFace},
      {"plain zero cell", cellFace(0), kPlainFace}, {"strip cell of 0", {155, 24}, kGreen},
      {"Safe Level badge", badge(), kGreen},
  };
  const QImage picture = form.grab().toImage();
  for (const Case& c : cases)
    EXPECT_EQ(picture.pixelColor(c.point), c.colour)
        << c.name << " at " << c.point.x() << "," << c.point.y();
}

// A last-number mark and the bet hint invert what lies beneath them inside a
// black outline, whatever that is.
TEST_F(Look, MarksInvertThePictureBeneathWithinABlackOutline) {
  engine.actNumber(17)->setVisible(true);
  struct Case {
    const char* name;
    Control* mark;
    QPoint inside;
    QPoint edge;  // a point of the outline
  };
  const QRect hint(57, 183, 72, 24);
  const Case cases[] = {
      {"mark on a plain cell", engine.lastNumber(2), cellFace(2),
       cellRect(2).topLeft() + QPoint(0, 16)},
      {"mark on a gold cell", engine.lastNumber(17), cellFace(17),
       cellRect(17).topLeft() + QPoint(16, 32)},
      {"bet hint on the BET field", &engine.Bet_Hint, hint.topLeft() + QPoint(12, 12),
       hint.topLeft() + QPoint(36, 0)},
      {"bet hint on the bet value", &engine.Bet_Hint, {106, 195}, hint.topLeft() + QPoint(71, 12)},
  };
  for (const Case& c : cases) {
    const QColor before = pixel(c.inside);
    c.mark->setVisible(true);
    EXPECT_EQ(pixel(c.inside), inverted(before)) << c.name;
    EXPECT_EQ(pixel(c.edge), QColor(Qt::black)) << c.name;
    c.mark->setVisible(false);
    EXPECT_EQ(pixel(c.inside), before) << c.name << " hidden again";
  }
  // The gold face under a mark comes out blue.
  engine.lastNumber(17)->setVisible(true);
  EXPECT_EQ(pixel(cellFace(17)), inverted(kGoldFace));
}

// What is not shown at start gets its widget when first shown, as it stands
// then, at its place in the stack: a gold picture shown after the mark over
// it still lies beneath the mark.
TEST_F(Look, AControlNeverShownGetsItsWidgetWhenFirstShown) {
  for (const Control* unseen :
       {static_cast<const Control*>(engine.actNumber(17)),
        static_cast<const Control*>(engine.lastNumber(17)),
        static_cast<const Control*>(&engine.Bet_Hint), static_cast<const Control*>(&engine.Panel1),
        static_cast<const Control*>(&engine.Increase_Till)})
    EXPECT_EQ(form.findChild<QWidget*>(QString::fromStdString(unseen->name())), nullptr)
        << unseen->name() << " has a widget before it was ever shown";

  engine.lastNumber(17)->setVisible(true);
  engine.actNumber(17)->setVisible(true);
  EXPECT_EQ(pixel(cellFace(17)), inverted(kGoldFace)) << "the gold picture above the mark";
  QWidget* gold = view("Act_Number17");
  EXPECT_EQ(gold->geometry(), cellRect(17));
  EXPECT_EQ(gold->accessibleName(), QStringLiteral("17, active"));

  engine.Bet_Hint.setVisible(true);
  EXPECT_TRUE(seen("Bet_Hint"));
  EXPECT_EQ(view("Bet_Hint")->geometry(), QRect(57, 183, 72, 24));
  engine.Bet_Hint.setVisible(false);
  EXPECT_FALSE(seen("Bet_Hint")) << "hidden again";
}

// Light text drawn alone on a dark ground wide enough for all of it.
QImage drawnAlone(const QString& text, const QFont& font) {
  QImage picture(400, 40, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(picture.rect(), Qt::AlignCenter, text);
  return picture;
}

// A bet from 1 to the highest Martingale row times the highest initial bet
// is drawn whole, its digits grouped, in the BET box: as wide as the same text drawn alone, clear
// of both edges of its label, at the height of a single digit, and no digit
// narrower than half a digit of the font's.
TEST_F(Look, EveryBetIsDrawnWholeAndReadableInTheBetBox) {
  auto* bet = view<LabelView>("Bet");
  EXPECT_TRUE(QRect(58, 183, 70, 22).contains(bet->geometry())) << "inside the BET box";

  const Ink one = inkOf(bet->grab().toImage());
  ASSERT_TRUE(one.any());
  for (const char* caption : {"1", "16384", "1048576", "10485760000"}) {
    engine.Bet.setCaption(caption);
    const QImage picture = bet->grab().toImage();
    const Ink ink = inkOf(picture);
    const int digits = static_cast<int>(std::string(caption).size());
    const QString grouped = money(std::stoll(caption));
    ASSERT_TRUE(ink.any()) << caption;
    const Ink whole = inkOf(drawnAlone(grouped, bet->textFont()));
    EXPECT_NEAR(ink.width(), whole.width(), 1) << caption << ": part of it cut";
    EXPECT_GE(ink.left, 1) << caption << ": cut on the left";
    EXPECT_LE(ink.right, picture.width() - 2) << caption << ": cut on the right";
    // The group separators may reach below the digits, never above them.
    EXPECT_NEAR(ink.top, one.top, 1) << caption << ": digits as high as a single one";
    EXPECT_GE(ink.height(), one.height() - 1) << caption << ": digits as high as a single one";
    EXPECT_GE(ink.height(), 7) << caption;
    EXPECT_GE(2 * ink.width(), 7 * digits) << caption << ": digits too narrow to read";
    EXPECT_EQ(bet->toolTip(), grouped);
    EXPECT_EQ(bet->accessibleName(), grouped);
  }
}

TEST_F(Look, TheInitBetBoxShowsTenThousandWhole) {
  auto* box = view<QSpinBox>("Initial_Bet");
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "10000");
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_EQ(engine.Initial_Bet.value(), 10000);
  EXPECT_EQ(labelText("Bet"), QStringLiteral("10,000"));
  view("Game_Mode")->setFocus();  // no text cursor in the picture
  EXPECT_EQ(box->text(), QStringLiteral("10,000")) << "grouped once typed";

  QLineEdit* field = box->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  const QImage picture = field->grab().toImage();
  const Ink ink = inkOf(picture);
  ASSERT_TRUE(ink.any());
  EXPECT_GE(ink.left, 1) << "cut on the left";
  EXPECT_LE(ink.right, picture.width() - 2) << "cut on the right";
  EXPECT_GE(2 * ink.width(), 7 * 5) << "five digits";
}

// Money too long to read whole is shortened to three figures, rounded, with
// the size of the number; below ten million it is grouped whole.
TEST(Money, IsShortenedHonestlyToThreeFiguresAndItsSize) {
  struct Case {
    int64_t amount;
    bool withSign;
    const char* shown;
  };
  const Case cases[] = {
      {999'999, false, "999,999"},          {1'000'000, false, "1.00 M"},
      {10'000'000, true, "+10.0 M"},        {12'345'678, false, "12.3 M"},
      {-737'100'000, true, "-737 M"},       {999'499'999, false, "999 M"},
      {999'500'000, false, "1.00 B"},       {-9'995'000'000, false, "-10.0 B"},
      {10'485'760'000, false, "10.5 B"},    {188'743'680'000, false, "189 B"},
      {1'000'000'000'000, false, "1.00 T"}, {1'500'000'000'000'000, false, "1.50 Q"},
      {INT64_MAX, true, "+9.22 Qi"},        {INT64_MIN, true, "-9.22 Qi"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(abbreviatedMoney(c.amount, c.withSign), QString::fromUtf8(c.shown)) << c.amount;
}

// The money a player reads at a glance is drawn larger than the words
// beside it, never below the window's own text size and never narrowed, for
// any amount the program holds: whole while it fits, shortened past that,
// always whole in its tool tip and accessible name.
TEST_F(Look, TheMoneyIsLegibleForAnyAmountTheProgramHolds) {
  MoneyFigure figure(QStringLiteral("Net"), QStringLiteral("Net result"), &form);
  const int64_t amounts[] = {0,          18,         -36,          9'999'999,
                             -9'999'999, 10'000'000, -737'100'000, 188'743'680'000,
                             INT64_MAX,  INT64_MIN};
  for (const int64_t amount : amounts) {
    figure.showAmount(amount, true);
    const QString whole = signedMoney(amount);
    const bool fits = amount >= -9'999'999 && amount <= 9'999'999;
    EXPECT_EQ(figure.figure(), fits ? whole : abbreviatedMoney(amount, true)) << amount;
    EXPECT_GE(figure.figureFont().pixelSize(), form.font().pixelSize()) << amount;
    EXPECT_GT(figure.figureFont().pixelSize(), view<StatusLine>("Status")->font().pixelSize());
    EXPECT_TRUE(figure.figureFont().bold()) << amount;
    EXPECT_EQ(figure.figureFont().stretch(), 0) << amount << ": never narrowed";
    EXPECT_EQ(figure.accessibleName(), QStringLiteral("Net result ") + whole) << amount;
    EXPECT_TRUE(figure.toolTip().startsWith(QStringLiteral("Net result ") + whole)) << amount;
    // Drawn whole in its place, which stays small enough for the strip.
    figure.resize(figure.sizeHint());
    EXPECT_LE(figure.width(), 130) << amount;
    const QImage picture = figure.grab().toImage();
    const Ink ink = inkOf(picture);
    ASSERT_TRUE(ink.any()) << amount;
    EXPECT_LE(ink.right, picture.width() - 1) << amount;
    EXPECT_GE(ink.height(), 8) << amount;
  }
}

// A Martingale run at the highest initial bet to the end of its table: the
// net result and what is on the table, billions both, are shown shortened
// in the strip, beside each other and the words, inside the window.
TEST_F(Look, TheStripShowsTheLargestSumsOfAMartingaleRunInTheWindow) {
  ASSERT_TRUE(engine.userSetValue(engine.Initial_Bet, 10000));
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  while (engine.Progression_Step < 20) {
    clickCell(darkCell());
    finishRun();
  }
  ASSERT_EQ(engine.Bet.number(), 10'485'760'000);
  const int64_t net = engine.tally().netResult();
  ASSERT_LT(net, -100'000'000'000);
  EXPECT_EQ(netShown(), abbreviatedMoney(net, true));
  EXPECT_EQ(onTheTableShown(), QStringLiteral("189 B"));
  auto* status = view<StatusLine>("Status");
  const std::vector<const MoneyFigure*> figures = status->figures();
  ASSERT_EQ(figures.size(), 2u);
  const QRect words(status->geometry().topLeft(), QSize(figures.front()->x(), status->height()));
  for (const MoneyFigure* figure : figures) {
    const QRect place = figure->geometry().translated(status->pos());
    EXPECT_TRUE(form.rect().contains(place)) << figure->objectName().toStdString();
    EXPECT_FALSE(place.intersects(words)) << figure->objectName().toStdString();
    EXPECT_GE(figure->width(), figure->sizeHint().width());
  }
  EXPECT_FALSE(figures[0]->geometry().intersects(figures[1]->geometry()));
  EXPECT_EQ(figures[1]->toolTip().section(QLatin1Char(':'), 0, 0),
            QStringLiteral("Net result ") + signedMoney(net));
}

// The session chart: two panels over one axis of spins, each with grid lines
// at round values on both axes, and a red line in both at the spin where a
// progression table ran out; the mark goes with its spin when it is taken
// back, and comes back with it.
TEST_F(Look, TheSessionChartAlignsItsPanelsGridsBothAxesAndMarksTheTableEnds) {
  ASSERT_TRUE(engine.userSetValue(engine.Initial_Bet, 10000));
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  const SeenBox end = answeringMessageBoxes([this] {
    while (engine.Progression_Step < 20) {
      clickCell(darkCell());
      finishRun();
    }
    clickCell(darkCell());  // past the last row of Martingale
    finishRun();
  });
  ASSERT_TRUE(end.shown) << "the table's end was told";
  const int marked = engine.NumbersList.count();  // the spin that ran past the table's end
  form.showSessionChart();
  auto* chart = form.findChild<SessionChart*>(QStringLiteral("SessionChart"));
  ASSERT_NE(chart, nullptr);
  // Taken back, the marked spin leaves the chart; a redo brings it back, marked.
  form.undoLastSpin();
  EXPECT_EQ(chart->spinsShown(), marked - 1);
  form.redoLastSpin();
  EXPECT_EQ(chart->spinsShown(), marked);
  for (int i = 0; i < 4; ++i) {
    clickCell(darkCell());
    finishRun();
  }
  const QRect net = chart->netPlot(), balance = chart->balancePlot();
  EXPECT_EQ(net.left(), balance.left()) << "one axis of spins";
  EXPECT_EQ(net.width(), balance.width());
  EXPECT_LT(net.bottom(), balance.top());

  const int spins = engine.NumbersList.count();
  auto xOf = [&](int spin) {
    return net.left() + static_cast<int>((spin - 1) * (net.width() - 1.0) / (spins - 1) + 0.5);
  };
  const QColor red(225, 70, 60), grid(58, 58, 58);
  auto redIn = [&](const QImage& image, const QRect& plot) {
    int rows = 0;
    for (int y = plot.top() + 1; y < plot.bottom(); ++y)
      for (int dx = -1; dx <= 1; ++dx)
        if (image.pixelColor(xOf(marked) + dx, y) == red) {
          ++rows;
          break;
        }
    return rows;
  };
  const QImage drawn = chart->grab().toImage();
  EXPECT_GT(redIn(drawn, net), net.height() / 2) << "the table's end in the net result";
  EXPECT_GT(redIn(drawn, balance), balance.height() / 2) << "and in the balance";
  // Grid lines: rows across the net panel, columns down the balance panel.
  int gridRows = 0, gridColumns = 0;
  for (int y = net.top() + 1; y < net.bottom(); ++y)
    gridRows += drawn.pixelColor(net.left() + 2, y) == grid ? 1 : 0;
  for (int x = balance.left() + 1; x < balance.right(); ++x)
    gridColumns += drawn.pixelColor(x, balance.top() + 2) == grid ? 1 : 0;
  EXPECT_GE(gridRows, 3) << "round values of the net result";
  EXPECT_GE(gridColumns, 3) << "round numbers of spins";
}

// Every control the player operates says what it does when the pointer rests on it.
TEST_F(Look, EveryControlThePlayerOperatesHasATooltip) {
  engine.userSelect(engine.Game_Mode, 2);  // the sequential settings shown
  for (const char* name :
       {"Initial_Bet", "Reset_Bets", "Game_Mode", "Betting_System", "SafeLevel", "Fixed_Matrix",
        "Mode3_Reset", "Increase_Till", "Progression", "Sequential_Losses", "Sequential_Wins"})
    EXPECT_GT(view(name)->toolTip().size(), 20) << name;
  for (int n = 0; n < kNumbers; ++n)
    EXPECT_EQ(view("FlatButton" + std::to_string(n))->toolTip(), QString::number(n));
}

// The status line lies in the free strip and covers no control, shown or
// hidden, but the places of the two balance labels, which no operation ever
// shows.
TEST_F(Look, TheStatusLineCoversNoControl) {
  QWidget* status = view("Status");
  EXPECT_TRUE(status->isVisible());
  EXPECT_TRUE(QRect(0, 44, 473, 20).contains(status->geometry())) << "between header and table";
  for (const Control* c : engine.controls()) {
    if (c == &engine.Image1 || c->parent()) continue;
    if (c == &engine.Balance || c == &engine.Balance2) {
      EXPECT_FALSE(c->visible()) << c->name();
      continue;
    }
    const Bounds& b = c->bounds();
    EXPECT_FALSE(status->geometry().intersects(QRect(b.left, b.top, b.width, b.height)))
        << c->name();
  }
  for (QWidget* widget : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (widget == status || widget->isWindow() || widget->objectName() == "Image1") continue;
    EXPECT_FALSE(status->geometry().intersects(widget->geometry()))
        << widget->objectName().toStdString();
  }
  // Where the controls not shown yet, which have no widget, will be drawn.
  for (const auto& [control, look] : presentations(engine)) {
    if (look.place) {
      EXPECT_FALSE(status->geometry().intersects(*look.place)) << control->name();
    }
  }
}

// Assistive tools and outside test programs find every widget by its
// control's name (or, for the window's own, by theirs) and read what it is
// or shows.
TEST_F(Look, EveryWidgetCarriesItsControlsNameAndAnAccessibleName) {
  const std::set<QString> ownWidgets = {"Status", "TypedNumber", "ContextMenu",
                                        "Table",  "MenuButton",  "FocusFrame"};
  const auto widgets = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_FALSE(widgets.isEmpty());
  for (QWidget* widget : widgets) {
    const std::string name = widget->objectName().toStdString();
    if (ownWidgets.contains(widget->objectName())) continue;
    EXPECT_NE(engine.find(name), nullptr) << "widget named " << name;
    EXPECT_FALSE(widget->accessibleName().isEmpty()) << name;
  }
  for (const char* own : {"Status", "Table", "MenuButton"})
    EXPECT_FALSE(view(own)->accessibleName().isEmpty()) << own;
  for (int n : {0, 17, 36})
    EXPECT_EQ(view("FlatButton" + std::to_string(n))->accessibleName(), QString::number(n));
  EXPECT_EQ(view("Game_Mode")->accessibleName(), QStringLiteral("Game Mode"));

  clickCell(32);  // a history cell reads as the number it shows
  EXPECT_EQ(view("Num1")->accessibleName(), QStringLiteral("32"));
}

}  // namespace
}  // namespace kelvora::testing
