// SPDX-License-Identifier: GPL-3.0-or-later
// The sequential settings of "Sequential 3.2": shown below the settings row
// while that mode is chosen, in reach of the player, locked during a run.
#include <QComboBox>
#include <QHelpEvent>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolTip>
#include <set>
#include <string>

#include "tests/window/form_fixture.h"
#include "window/artwork.h"

namespace kelvora::testing {
namespace {

const char* const kPanelSettings[] = {"Mode3_Reset", "Increase_Till", "Progression",
                                      "Sequential_Losses", "Sequential_Wins"};
const char* const kPanelLabels[] = {"Label13", "Label19", "Label22", "Label20", "Label21"};

class SequentialPanel : public Form {
 protected:
  void chooseMode(int item) {
    auto* mode = view<QComboBox>("Game_Mode");
    mode->setFocus();
    mode->setCurrentIndex(item);
  }
};

// Controls that do nothing say so: the Betting System is off in
// "Sequential 3.2" (its own stake table climbs there) and back on leaving it,
// and ReCalculate, never enabled, tells why with a tool tip that shows while
// it is disabled.
TEST_F(SequentialPanel, ControlsThatDoNothingAreOffAndSayWhy) {
  auto* system = view<QComboBox>("Betting_System");
  const QString usual = system->toolTip();
  chooseMode(2);
  EXPECT_FALSE(system->isEnabled());
  EXPECT_TRUE(system->toolTip().contains(QStringLiteral("Sequential 3.2"))) << "says why";
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  EXPECT_FALSE(system->isEnabled()) << "the end of a run leaves it off";
  for (int item : {0, 3, 1}) {
    chooseMode(item);
    EXPECT_TRUE(system->isEnabled()) << "item " << item;
    EXPECT_EQ(system->toolTip(), usual) << "item " << item;
  }

  QWidget* recalculate = view("ReCalculate");
  EXPECT_FALSE(recalculate->isEnabled());
  EXPECT_FALSE(recalculate->testAttribute(Qt::WA_TransparentForMouseEvents));
  const QPoint centre = recalculate->rect().center();
  QHelpEvent help(QEvent::ToolTip, centre, recalculate->mapToGlobal(centre));
  QApplication::sendEvent(recalculate, &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), recalculate->toolTip());
  EXPECT_TRUE(recalculate->toolTip().contains(QStringLiteral("Not in use")));
  QToolTip::hideText();
}

// Below the background picture the window goes on in its carbon weave: under
// the sequential settings and beside them, as the picture would have drawn it.
TEST_F(SequentialPanel, IsDrawnOnTheFormsCarbon) {
  chooseMode(2);
  const QImage drawn = form.grab().toImage();
  const QImage background = Artwork().picture(QStringLiteral("background")).toImage();
  const QRect panel = view("Panel1")->geometry();
  ASSERT_GT(drawn.height(), panel.bottom());
  std::set<QRgb> seen;
  for (const QPoint& at :
       {QPoint(2, panel.bottom() - 1), QPoint(panel.right() + 10, panel.top() + 3),
        QPoint(440, panel.center().y()), QPoint(466, drawn.height() - 1),
        QPoint(panel.right() + 20, panel.bottom())}) {
    const QRgb weave = background.pixel(at.x() % 24, 216 + at.y() % 24);
    EXPECT_EQ(drawn.pixel(at), weave) << at.x() << "," << at.y();
    seen.insert(weave);
  }
  EXPECT_GT(seen.size(), 1u) << "the points fall on more than one thread of the weave";
}

// "Numbers:" and the sequence's length read as the status line beside them
// does, in its font and over the carbon, and leave it room.
TEST_F(SequentialPanel, TheSequenceCountReadsLikeTheStatusLineAndLeavesItRoom) {
  chooseMode(3);
  auto* caption = view<LabelView>("Label25");
  auto* count = view<LabelView>("Sequential_Numbers_Count");
  QWidget* status = view("Status");
  ASSERT_TRUE(caption->isVisible());
  EXPECT_EQ(caption->textFont().pixelSize(), status->font().pixelSize());
  EXPECT_EQ(count->textFont().pixelSize(), status->font().pixelSize());
  EXPECT_LE(QFontMetrics(caption->textFont()).horizontalAdvance(caption->text()), caption->width());
  EXPECT_LT(caption->geometry().right(), count->geometry().left());
  EXPECT_GE(status->geometry().left() - count->geometry().right(), 8) << "room before the status";
  const QImage drawn = form.grab().toImage();
  const QRect beside(caption->geometry().right() + 1, caption->y(), 2, caption->height());
  int black = 0;
  for (int y = beside.top(); y <= beside.bottom(); ++y)
    black += drawn.pixel(beside.left(), y) == qRgb(0, 0, 0) ? 1 : 0;
  EXPECT_LT(black, beside.height()) << "no black box round the caption";
}

TEST_F(SequentialPanel, ShowsBelowTheSettingsRowWhileSequentialIsChosen) {
  const QSize start = form.size();
  ASSERT_EQ(start, QSize(473, 259));
  EXPECT_FALSE(seen("Panel1"));
  for (const char* name : kPanelSettings) EXPECT_FALSE(seen(name)) << name;

  chooseMode(2);
  QWidget* panel = view("Panel1");
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(form.width(), 473);
  EXPECT_GT(form.height(), 259 + 41) << "grown by the panel and a margin";
  EXPECT_LE(form.height(), 259 + 41 + 12);
  EXPECT_GE(panel->geometry().top(), 251) << "below the settings row";
  EXPECT_TRUE(form.rect().contains(panel->geometry()));
  for (const char* name : kPanelSettings) {
    QWidget* setting = view(name);
    EXPECT_TRUE(setting->isVisible()) << name;
    EXPECT_TRUE(setting->isEnabled()) << name;
    EXPECT_TRUE(panel->geometry().contains(setting->geometry())) << name;
  }
  for (const char* name : kPanelLabels)
    EXPECT_TRUE(panel->geometry().contains(view(name)->geometry())) << name;
  EXPECT_EQ(labelText("Label19"), QStringLiteral("Increase till:"));
  // The sequence's length beside "Numbers:" has room for its two digits.
  engine.Sequential_Numbers_Count.setCaption("35");
  QWidget* count = view("Sequential_Numbers_Count");
  EXPECT_TRUE(count->isVisible());
  EXPECT_LE(count->fontMetrics().horizontalAdvance(QStringLiteral("35")), count->width());
  EXPECT_FALSE(count->geometry().intersects(view("Status")->geometry()));

  for (int item : {3, 2, 0}) {
    chooseMode(item);
    EXPECT_EQ(view("Panel1")->isVisible(), item == 2) << "item " << item;
    EXPECT_EQ(view("Increase_Till")->isVisible(), item == 2) << "item " << item;
    EXPECT_EQ(form.size() == QSize(473, 259), item != 2) << "item " << item;
  }
}

TEST_F(SequentialPanel, ItsSettingsReachTheEngineFromTheMouseAndTheKeyboard) {
  // Shown for the first time while the focus is elsewhere: it stays there.
  view("Initial_Bet")->setFocus();
  engine.userSelect(engine.Game_Mode, 2);
  EXPECT_EQ(QApplication::focusWidget(), view("Initial_Bet"));
  // The up arrow of "Increase till:".
  clickUpArrow("Increase_Till");
  EXPECT_EQ(engine.Increase_Till.value(), 19);

  // Tab reaches the panel after the settings row; the keyboard changes it.
  view("Fixed_Matrix")->setFocus();
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), view("Mode3_Reset"));
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  EXPECT_EQ(engine.Mode3_Reset.text(), "ONLY +");

  // A count changed starts the bets over, as it always did.
  engine.Bet.setCaption("7");
  auto* losses = view<QSpinBox>("Sequential_Losses");
  losses->setFocus();
  press(Qt::Key_Up);
  EXPECT_EQ(engine.Sequential_Losses.value(), 3);
  EXPECT_EQ(labelText("Bet"), QStringLiteral("1"));
}

TEST_F(SequentialPanel, ARunLocksItsSettings) {
  chooseMode(2);
  for (int n : {4, 15, 26, 33}) clickCell(n);
  clickCell(10);  // the fifth spin grows the sequence in a run
  ASSERT_TRUE(engine.inputLocked());
  for (const char* name : kPanelSettings) EXPECT_FALSE(view(name)->isEnabled()) << name;
  finishRun();
  for (const char* name : kPanelSettings) EXPECT_TRUE(view(name)->isEnabled()) << name;
}

}  // namespace
}  // namespace kelvora::testing
