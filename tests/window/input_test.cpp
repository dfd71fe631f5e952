// SPDX-License-Identifier: GPL-3.0-or-later
// The settings the user operates, the Tab cycle, and the save dialog.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "tests/window/form_fixture.h"

namespace kelvora::testing {
namespace {

using Input = Form;

// Tab goes left to right, top to bottom, through every control the player
// operates, the table and Reset among them, and back; Shift+Tab the other
// way. The control reached is framed, the table only when Tab reached it.
TEST_F(Input, TabVisitsEveryControlLeftToRightTopToBottom) {
  ASSERT_EQ(QApplication::focusWidget(), view("Table")) << "the table has the focus at start";
  QCoreApplication::processEvents();
  EXPECT_FALSE(view("FocusFrame")->isVisible()) << "no frame round the table at start";
  std::vector<std::string> cycle = {"Initial_Bet", "Reset_Bets",   "Game_Mode", "Betting_System",
                                    "SafeLevel",   "Fixed_Matrix", "MenuButton"};
  auto visit = [&](const std::vector<std::string>& names, Qt::Key key) {
    for (const std::string& name : names) {
      QTest::keyClick(QApplication::focusWidget(), key);
      QCoreApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
      QWidget* frame = view("FocusFrame");
      EXPECT_TRUE(frame->isVisible()) << name;
      EXPECT_TRUE(frame->geometry().contains(view(name)->geometry())) << name;
      EXPECT_FALSE(frame->geometry().adjusted(4, 4, -4, -4).contains(view(name)->geometry()))
          << name << ": the frame hugs the control";
    }
  };
  cycle.push_back("Table");
  visit(cycle, Qt::Key_Tab);
  // The sequential settings join the cycle after the settings row; the
  // Betting System, off in that mode, leaves it.
  engine.userSelect(engine.Game_Mode, 2);
  cycle.erase(cycle.begin() + 3);
  cycle.insert(cycle.begin() + 5, {"Mode3_Reset", "Increase_Till", "Progression",
                                   "Sequential_Losses", "Sequential_Wins"});
  visit(cycle, Qt::Key_Tab);
  std::vector<std::string> back(cycle.rbegin() + 1, cycle.rend());
  back.push_back("Table");
  visit(back, Qt::Key_Backtab);
}

TEST_F(Input, TheUsersSettingChangesRunTheirHandlers) {
  // The initial bet, typed: its change resets the bets to the new amount.
  auto* initialBet = view<QSpinBox>("Initial_Bet");
  initialBet->setFocus();
  QTest::keyClick(initialBet, Qt::Key_Backspace);
  QTest::keyClicks(initialBet, "5");
  EXPECT_EQ(engine.Initial_Bet.value(), 1) << "not until it is made";
  QTest::keyClick(initialBet, Qt::Key_Return);
  EXPECT_EQ(engine.Initial_Bet.value(), 5);
  EXPECT_EQ(labelText("Bet"), QStringLiteral("5"));

  auto* system = view<QComboBox>("Betting_System");
  system->setFocus();
  QTest::keyClick(system, Qt::Key_Down);
  QTest::keyClick(system, Qt::Key_Return);
  EXPECT_EQ(engine.Betting_System.text(), "Donald");

  // The game mode, chosen with the keyboard: "Sequential 3.2" shows the sequence count.
  auto* gameMode = view<QComboBox>("Game_Mode");
  gameMode->setFocus();
  QTest::keyClick(gameMode, Qt::Key_Down);
  QTest::keyClick(gameMode, Qt::Key_Down);
  QTest::keyClick(gameMode, Qt::Key_Return);
  EXPECT_EQ(engine.Game_Mode.text(), "Sequential 3.2");
  EXPECT_TRUE(view("Label25")->isVisible());
  EXPECT_TRUE(view("Sequential_Numbers_Count")->isVisible());

  clickAt(view("Fixed_Matrix")->geometry().topLeft() + QPoint(7, 8));
  EXPECT_TRUE(engine.Fixed_Matrix.checked());
}

// With the list closed, the arrow keys pass over the game modes without
// playing one: the status line says what Enter would choose; Enter chooses,
// Escape keeps the mode, leaving the list chooses what it shows, and a
// choice in the open list is made at once.
TEST_F(Input, TheGameModeChangesWhenAChoiceIsMadeNotOnEveryItemPassed) {
  auto* mode = view<QComboBox>("Game_Mode");
  mode->setFocus();
  for (int i = 0; i < 3; ++i) press(Qt::Key_Down);
  EXPECT_EQ(mode->currentText(), QStringLiteral("TESSARIN-3"));
  EXPECT_EQ(engine.Game_Mode.itemIndex(), 0) << "no mode played on the way";
  EXPECT_FALSE(seen("Label25"));
  EXPECT_EQ(statusText(),
            QStringLiteral("Enter chooses \"TESSARIN-3\", Escape keeps \"Smart 2021 (3.2)\""));
  press(Qt::Key_Escape);
  EXPECT_EQ(mode->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), view("Table"));

  mode->setFocus();
  press(Qt::Key_Down);
  press(Qt::Key_Enter);
  EXPECT_EQ(engine.Game_Mode.itemIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), view("Table"));

  mode->setFocus();
  press(Qt::Key_Up);
  press(Qt::Key_Tab);
  EXPECT_EQ(engine.Game_Mode.itemIndex(), 0) << "leaving the list chooses what it shows";

  // In the open list the arrows move the highlight, and Enter chooses.
  mode->setFocus();
  mode->showPopup();
  QWidget* list = QApplication::activePopupWidget();
  ASSERT_NE(list, nullptr);
  QAbstractItemView* items = mode->view();
  items->setCurrentIndex(items->model()->index(2, 0));
  QTest::keyClick(items, Qt::Key_Return);
  EXPECT_EQ(engine.Game_Mode.itemIndex(), 2);
}

// A setting changed by the keyboard gives the focus back to the table, so
// that the next number typed is a spin: the issue's "Init. Bet 5, then 17
// Enter" enters 17 at a bet of 5.
TEST_F(Input, AChangeOfASettingByKeyboardEndsWithTheFocusOnTheTable) {
  struct Case {
    const char* name;
    const char* setting;
    std::function<void()> change;
    std::function<bool()> made;
  };
  const Case cases[] = {
      {"Init. Bet typed, Enter", "Initial_Bet",
       [this] {
         press(Qt::Key_Backspace);
         typeDigits("5");
         press(Qt::Key_Return);
       },
       [this] { return engine.Initial_Bet.value() == 5; }},
      {"Init. Bet typed, Escape", "Initial_Bet",
       [this] {
         typeDigits("0");
         press(Qt::Key_Escape);
       },
       [this] { return engine.Initial_Bet.value() == 5; }},
      {"Init. Bet stepped, Enter", "Initial_Bet",
       [this] {
         press(Qt::Key_Up);
         press(Qt::Key_Enter);
       },
       [this] { return engine.Initial_Bet.value() == 6; }},
      {"Safe Level moved, Escape", "SafeLevel",
       [this] {
         press(Qt::Key_Right);
         press(Qt::Key_Escape);
       },
       [this] { return engine.SafeLevel.position() == 1; }},
      {"Fixed Matrix ticked, Enter", "Fixed_Matrix",
       [this] {
         press(Qt::Key_Space);
         press(Qt::Key_Return);
       },
       [this] { return engine.Fixed_Matrix.checked(); }},
  };
  for (const Case& c : cases) {
    view(c.setting)->setFocus();
    c.change();
    EXPECT_TRUE(c.made()) << c.name;
    EXPECT_EQ(QApplication::focusWidget(), view("Table")) << c.name;
    const int entered = engine.NumbersList.count();
    typeDigits("17");
    press(Qt::Key_Return);
    ASSERT_EQ(engine.NumbersList.count(), entered + 1) << c.name << ": 17 Enter entered no spin";
    EXPECT_EQ(engine.NumbersList.line(entered), "17") << c.name;
    finishRun();
  }
}

// Typed digits go to a field only while the player has put the focus there
// since the last spin: a spin takes the focus back to the table, dropping a
// number typed and not made; a click on a field's arrows steps it and gives
// the focus straight back.
TEST_F(Input, AFieldTakesDigitsOnlyWhenThePlayerPutTheFocusThereSinceTheLastSpin) {
  auto* bet = view<QSpinBox>("Initial_Bet");
  clickAt(bet->geometry().topLeft() + QPoint(8, 9));  // into its text
  ASSERT_EQ(QApplication::focusWidget(), bet);
  typeDigits("4");
  clickCell(9);
  EXPECT_EQ(engine.NumbersList.count(), 1);
  EXPECT_EQ(QApplication::focusWidget(), view("Table"));
  EXPECT_EQ(engine.Initial_Bet.value(), 1) << "the number typed and not made is dropped";
  EXPECT_EQ(bet->text(), QStringLiteral("1"));
  typeDigits("22");
  press(Qt::Key_Return);
  EXPECT_EQ(engine.NumbersList.line(1), "22");

  clickUpArrow("Initial_Bet");
  EXPECT_EQ(engine.Initial_Bet.value(), 2);
  EXPECT_EQ(QApplication::focusWidget(), view("Table"));
  typeDigits("30");
  press(Qt::Key_Return);
  EXPECT_EQ(engine.NumbersList.line(2), "30");
}

// One use of the form's save dialog: what it offered and what it answered.
struct SaveRun {
  QString offered;  // the file the dialog opened with
  QStringList filters;
  QString suffix;
  bool asked = false;  // any question on the way
  std::optional<std::string> chosen;
};

// Opens the form's save dialog, types `typed` as the file name and presses Enter.
SaveRun saveAs(TForm1& form, SaveDialog& dialog, const QString& typed) {
  SaveRun run;
  bool answered = false;
  whileModal([&] { run.chosen = form.chooseSaveFile(dialog); },
             [&](QWidget& modal) {
               if (auto* question = qobject_cast<QMessageBox*>(&modal)) {
                 run.asked = true;
                 if (QAbstractButton* yes = question->button(QMessageBox::Yes))
                   yes->click();
                 else
                   question->close();
                 return;
               }
               auto* chooser = qobject_cast<QFileDialog*>(&modal);
               if (!chooser || !chooser->isVisible() || answered) return;
               answered = true;
               run.offered = chooser->selectedFiles().value(0);
               run.filters = chooser->nameFilters();
               run.suffix = chooser->defaultSuffix();
               auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
               // The user types where the focus is: the name field of the active dialog.
               chooser->activateWindow();
               ASSERT_TRUE(QTest::qWaitFor([name] {
                 name->setFocus();
                 return name->hasFocus();
               }));
               name->selectAll();
               QTest::keyClicks(name, typed);
               QTest::keyClick(name, Qt::Key_Return);
             });
  return run;
}

// The dialog adds .txt to a bare name, asks before it replaces a file that
// is there (here answered Yes), and opens with the name chosen last.
TEST_F(Input, TheSaveDialogAddsTxtAsksBeforeReplacingAndOffersTheLastName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("numbers.txt"));
  QFile(existing).open(QIODevice::WriteOnly);
  SaveDialog dialog = engine.SaveDialog1;
  dialog.fileName = existing.toStdString();

  struct Case {
    const char* name;
    QString typed;
    QString expected;
    bool asks;
  };
  const Case cases[] = {
      {"a name without extension", QStringLiteral("spins"), dir.filePath("spins.txt"), false},
      {"an existing file", QStringLiteral("numbers"), existing, true},
  };
  for (const Case& c : cases) {
    const QString offered = QString::fromStdString(dialog.fileName);
    const SaveRun run = saveAs(form, dialog, c.typed);
    ASSERT_TRUE(run.chosen.has_value()) << c.name;
    EXPECT_EQ(QString::fromStdString(*run.chosen), c.expected) << c.name;
    EXPECT_EQ(run.asked, c.asks) << c.name << ": the question before a file is replaced";
    EXPECT_EQ(run.offered, offered) << c.name << ": opens with the last name";
    EXPECT_EQ(run.filters, QStringList{QStringLiteral("Notepad file *.txt (*.txt)")}) << c.name;
    EXPECT_EQ(run.suffix, QStringLiteral("txt")) << c.name;
    EXPECT_EQ(dialog.fileName, offered.toStdString()) << c.name << ": the engine keeps the choice";
    dialog.fileName = *run.chosen;  // as the engine keeps it
  }
}

}  // namespace
}  // namespace kelvora::testing
