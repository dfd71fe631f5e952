// SPDX-License-Identifier: GPL-3.0-or-later
// Spins entered with the mouse, the lighting run that follows, and an error
// in a spin, as the user sees them.
#include <QAction>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/window/form_fixture.h"
#include "window/money.h"

namespace kelvora::testing {
namespace {

const char* const kSettings[] = {"Game_Mode",    "Betting_System", "SafeLevel",
                                 "Fixed_Matrix", "Initial_Bet",    "Reset_Bets"};

QPoint stripCorner(int k) {  // a point of history cell k that its text leaves free
  return {154 + 24 * (k - 1) + 1, 24};
}
QPoint progressStart() {
  return {141, 194};
}

using Play = Form;

TEST_F(Play, FiveClicksFillTheStripLockTheWindowAndLightEighteenCells) {
  struct Spin {
    int number;
    QColor pocket;
  };
  const std::vector<Spin> spins = {
      {36, kMaroon}, {0, kGreen}, {10, kDarkGrey}, {17, kDarkGrey}, {1, kMaroon}};
  for (const Spin& s : spins) clickCell(s.number);

  // Newest first: history cell k shows the spin entered k - 1 spins ago.
  for (int k = 1; k <= 5; ++k) {
    const Spin& s = spins[spins.size() - static_cast<size_t>(k)];
    EXPECT_EQ(labelText("Num" + std::to_string(k)), QString::number(s.number)) << "Num" << k;
    EXPECT_EQ(pixel(stripCorner(k)), s.pocket) << "Num" << k << " shows " << s.number;
  }
  EXPECT_EQ(labelText("Num6"), QString());
  EXPECT_EQ(pixel(stripCorner(6)), QColor(Qt::black));

  // The fifth spin started a run: the cells are hidden and the settings locked.
  for (int n = 0; n < kNumbers; ++n)
    EXPECT_FALSE(view("FlatButton" + std::to_string(n))->isVisible()) << "cell " << n;
  for (const char* name : kSettings) EXPECT_FALSE(view(name)->isEnabled()) << name;

  // A click on a hidden cell enters nothing.
  clickCell(17);
  EXPECT_EQ(engine.NumbersList.count(), 5);

  clock.advanceBy(1000);  // a few ticks into the run: the gauge fills
  EXPECT_EQ(pixel(progressStart()), QColor(255, 128, 0));

  finishRun();
  EXPECT_EQ(litCells(), 18);
  EXPECT_EQ(pixel(progressStart()), QColor(Qt::black)) << "the gauge is back at 0";
  for (int n = 0; n < kNumbers; ++n)
    EXPECT_TRUE(view("FlatButton" + std::to_string(n))->isVisible()) << "cell " << n;
  for (const char* name : kSettings) EXPECT_TRUE(view(name)->isEnabled()) << name;
}

TEST_F(Play, EachPointOfTheTableEntersTheNumberOfTheCellOnTop) {
  struct Case {
    const char* name;
    QPoint point;
    int number;
  };
  // Fewer than five spins, so no run starts between them.
  const Case cases[] = {
      {"zero cell", cellCentre(0), 0},
      {"top of the last column", cellCentre(36), 36},
      {"seam of 3 over 2", {72, 96}, 2},
      {"seam of 35 beside 32", {408, 112}, 32},
  };
  int spins = 0;
  for (const Case& c : cases) {
    clickAt(c.point);
    ASSERT_EQ(engine.NumbersList.count(), ++spins) << c.name;
    EXPECT_EQ(engine.NumbersList.line(spins - 1), std::to_string(c.number)) << c.name;
  }
}

TEST_F(Play, TheCellsAreDimmedWhileTheyTakeNoClickAndExactAfterTheRun) {
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  clock.advanceBy(1200);  // some of the new numbers are lit, not all
  ASSERT_TRUE(engine.inputLocked());
  const int litDuringRun = litCells();
  ASSERT_GT(litDuringRun, 0);
  ASSERT_LT(litDuringRun, 18);

  // What the pointer shows over a point: the cursor of the widget that would take a click there.
  auto pointerAt = [this](QPoint point) {
    QWidget* top = form.childAt(point);
    return (top ? top : &form)->cursor().shape();
  };
  QImage picture = form.grab().toImage();
  for (int n = 0; n < kNumbers; ++n) {
    const QColor face = picture.pixelColor(cellFace(n));
    if (seen("Act_Number" + std::to_string(n))) {
      EXPECT_EQ(face, kGoldFace) << "cell " << n << " is lit as it was drawn";
    } else {
      EXPECT_LT(face.value(), kPlainFace.value() * 2 / 3) << "cell " << n << " is dimmed";
    }
    EXPECT_NE(pointerAt(cellCentre(n)), Qt::PointingHandCursor) << "cell " << n;
  }

  finishRun();
  picture = form.grab().toImage();
  for (int n = 0; n < kNumbers; ++n) {
    const bool lit = seen("Act_Number" + std::to_string(n));
    EXPECT_EQ(picture.pixelColor(cellFace(n)), lit ? kGoldFace : kPlainFace) << "cell " << n;
    EXPECT_EQ(pointerAt(cellCentre(n)), Qt::PointingHandCursor) << "cell " << n;
  }
}

TEST_F(Play, AnErrorInASpinIsShownAndTheWindowStaysUsable) {
  // Five spins light the first proposal; then every spin on a dark cell is a
  // losing live bet, and the 21st loss runs past the end of the Martingale table.
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  for (int loss = 1; loss <= 20; ++loss) {
    const SeenBox box = answeringMessageBoxes([&] { clickCell(darkCell()); });
    ASSERT_FALSE(box.shown) << "loss " << loss << ": " << box.text.toStdString();
    finishRun();
    ASSERT_EQ(labelText("Bet"), money(int64_t{1} << loss)) << "loss " << loss;
  }

  const SeenBox box = answeringMessageBoxes([&] { clickCell(darkCell()); });
  EXPECT_TRUE(box.shown);
  EXPECT_TRUE(box.text.contains(QStringLiteral("last row of its progression table")))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QStringLiteral("The bet is back on its first row.")))
      << box.text.toStdString();
  EXPECT_FALSE(box.text.contains(QStringLiteral("valid integer"))) << box.text.toStdString();
  EXPECT_EQ(box.icon, QMessageBox::Warning);
  EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

  // Unlocked at once: the cells take clicks and the settings take changes.
  for (const char* name : kSettings) EXPECT_TRUE(view(name)->isEnabled()) << name;
  clickAt(view("Reset_Bets")->geometry().center());
  EXPECT_EQ(labelText("Bet"), QStringLiteral("1"));
  const int entered = engine.NumbersList.count();
  EXPECT_FALSE(answeringMessageBoxes([&] {
                 clickCell(darkCell());
                 finishRun();
               }).shown);
  EXPECT_EQ(engine.NumbersList.count(), entered + 1);
  EXPECT_EQ(litCells(), 18) << "the next spin runs to its end";
}

// Ctrl+Z at every tick of a run waits for the lights, in every game mode;
// after the run, and after the undo that then works, the gold cells the
// player sees are the numbers the next spin is scored against.
TEST_F(Play, AnUndoAtEveryTickWaitsAndTheGoldCellsAreWhatIsScored) {
  auto* undo = form.findChild<QAction*>(QStringLiteral("UndoLastSpin"));
  ASSERT_NE(undo, nullptr);
  auto goldIsScored = [&] {
    std::vector<int> gold, scored;
    for (int n = 0; n < kNumbers; ++n)
      if (seen("Act_Number" + std::to_string(n))) gold.push_back(n);
    for (const std::string& line : engine.Prediction_List.lines())
      if (!line.empty()) scored.push_back(std::stoi(line));
    std::sort(scored.begin(), scored.end());
    scored.erase(std::unique(scored.begin(), scored.end()), scored.end());
    EXPECT_EQ(gold, scored);
  };
  for (int mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE("game mode " + std::to_string(mode));
    if (engine.Game_Mode.itemIndex() != mode) {
      ASSERT_TRUE(engine.userSelect(engine.Game_Mode, mode));
    }
    for (int n : {1, 2, 3, 4, 5, 6}) {
      clickCell(n);
      finishRun();
    }
    clickCell(7);
    const int entered = engine.NumbersList.count();
    const int64_t limit = clock.nowMs() + 10'000;
    int ticks = 0;
    while (engine.inputLocked()) {
      EXPECT_FALSE(undo->isEnabled()) << "tick " << ticks;
      EXPECT_EQ(undo->toolTip(), QStringLiteral("Wait for the lights to finish"));
      press(Qt::Key_Z, Qt::ControlModifier);
      ASSERT_EQ(engine.NumbersList.count(), entered) << "tick " << ticks;
      ASSERT_TRUE(clock.runNext(limit));
      ++ticks;
    }
    EXPECT_GT(ticks, 0);
    goldIsScored();
    EXPECT_TRUE(undo->isEnabled());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(engine.NumbersList.count(), entered - 1);
    goldIsScored();
  }
}

}  // namespace
}  // namespace kelvora::testing
