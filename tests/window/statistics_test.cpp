// SPDX-License-Identifier: GPL-3.0-or-later
// "Statistics…": the window that follows the session's spins with the
// statistics library's figures.
#include <QLabel>

#include "tests/window/form_fixture.h"
#include "window/statisticswindow.h"

namespace kelvora::testing {
namespace {

class Statistics : public Form {
 protected:
  StatisticsWindow* window() const { return form.findChild<StatisticsWindow*>("Statistics"); }
  void spin(int n) {
    clickCell(n);
    finishRun();
  }
};

TEST_F(Statistics, F3OpensAWindowThatFollowsEverySpinUndoAndNewSession) {
  EXPECT_EQ(window(), nullptr) << "made only when asked for";
  spin(17);
  press(Qt::Key_F3);
  StatisticsWindow* statistics = window();
  ASSERT_NE(statistics, nullptr);
  EXPECT_TRUE(statistics->isVisible());
  EXPECT_FALSE(statistics->isModal());
  EXPECT_EQ(statistics->figures().spins, 1) << "the spins before it opened";

  // The table still takes the spins, and the window follows each one.
  for (int n : {17, 5, 0, 36}) spin(n);
  EXPECT_EQ(statistics->figures().spins, 5);
  EXPECT_EQ(statistics->figures().numbers[17].hits, 2);
  EXPECT_EQ(statistics->figures().numbers[36].sinceSeen, 0);
  EXPECT_EQ(statistics->verdict(),
            QStringLiteral("Too few spins to test the wheel: 5 spins give 0.14 a pocket, and the "
                           "test needs 5 a pocket (185 spins)"));
  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(statistics->figures().spins, 4) << "a spin taken back is not counted";
  EXPECT_EQ(statistics->figures().numbers[36].hits, 0);
  spin(3);
  EXPECT_EQ(statistics->figures().numbers[3].hits, 1);
  EXPECT_EQ(statistics->figures().spins, 5);

  // Closed and opened again from the menu's command: the same window, up to date.
  statistics->close();
  spin(17);
  form.findChild<QAction*>("Statistics")->trigger();
  EXPECT_EQ(window(), statistics);
  EXPECT_TRUE(statistics->isVisible());
  EXPECT_EQ(statistics->figures().numbers[17].hits, 3);

  // A new session starts its figures over.
  answeringMessageBoxes([&] { form.startNewSession(); }, QMessageBox::Discard);
  EXPECT_EQ(statistics->figures().spins, 0);
  EXPECT_EQ(statistics->verdict(), QStringLiteral("No spins yet: nothing to test"));

  // It takes any size above its least.
  EXPECT_LT(statistics->minimumWidth(), statistics->maximumWidth());
  statistics->resize(1100, 820);
  EXPECT_EQ(statistics->size(), QSize(1100, 820));
}

// Enough spins for the tests: the verdict at the top and each number's cell
// coloured by how far its hits are from a fair wheel's.
TEST_F(Statistics, TheVerdictAndTheColoursFollowTheHits) {
  // Five rounds of every number but 2, and five more of 3: 185 spins, 2 and
  // 3 about 2.2 standard deviations from their 5 expected, the others at 5.
  // The window opens on them (it is drawn after each spin it follows, which
  // would cost the test most of its time).
  for (int round = 0; round < 5; ++round) {
    for (int n = 0; n < kNumbers; ++n)
      if (n != 2) spin(n);
    spin(3);
  }
  form.showStatistics();
  StatisticsWindow* statistics = window();
  ASSERT_NE(statistics, nullptr);
  EXPECT_EQ(statistics->verdict(),
            QStringLiteral("Nothing in these 185 spins is more than chance"));
  QWidget* board = statistics->findChild<QWidget*>("StatisticsBoard");
  ASSERT_NE(board, nullptr);
  // The middle of a cell's left half, below its band of the pocket's colour.
  auto face = [board](int n) {
    const double w = board->width() / 13.0, h = board->height() / 3.0;
    const int column = 1 + (n - 1) / 3, row = 2 - (n - 1) % 3;
    return board->grab().toImage().pixelColor(static_cast<int>(w * column + 6),
                                              static_cast<int>(h * row + h / 2));
  };
  const QColor even = face(4);
  EXPECT_EQ(face(5), even) << "as many hits as expected: one colour";
  EXPECT_GT(face(2).blue(), face(2).red() + 60) << "2 below its expected hits";
  EXPECT_GT(face(3).red(), even.red() + 60) << "3 above";

  for (int k = 0; k < 12; ++k) spin(1);
  EXPECT_GT(face(1).red(), face(3).red()) << "1 farther above than 3";
  EXPECT_TRUE(statistics->verdict().startsWith(
      QStringLiteral("These spins differ from a fair wheel: 1 came 17 times against 5.3 "
                     "expected, p = ")))
      << statistics->verdict().toStdString();
}

}  // namespace
}  // namespace kelvora::testing
