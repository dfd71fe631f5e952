// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: numbers typed and entered, the undo and the save on their
// keys, and the help on F1.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <string>

#include "tests/window/form_fixture.h"

namespace kelvora::testing {
namespace {

using Keys = Form;

TEST_F(Keys, TypedDigitsAreShownAndEnterEntersThemAsAClickWould) {
  view("Game_Mode")->setFocus();  // a drop-down list leaves the digits to the number
  typeDigits("1");
  EXPECT_EQ(typedShown(), QStringLiteral("1"));
  typeDigits("7");
  EXPECT_EQ(typedShown(), QStringLiteral("17"));
  EXPECT_EQ(engine.NumbersList.count(), 0) << "nothing entered before Enter";
  EXPECT_EQ(engine.Game_Mode.itemIndex(), 0) << "the drop-down list took no digit";

  press(Qt::Key_Return);
  ASSERT_EQ(engine.NumbersList.count(), 1);
  EXPECT_EQ(engine.NumbersList.line(0), "17");
  EXPECT_EQ(labelText("Num1"), QStringLiteral("17"));
  EXPECT_EQ(typedShown(), QString()) << "cleared once entered";

  // The keypad's digits and Enter do the same; Backspace takes back a digit.
  press(Qt::Key_3, Qt::KeypadModifier);
  press(Qt::Key_2, Qt::KeypadModifier);
  press(Qt::Key_Backspace);
  EXPECT_EQ(typedShown(), QStringLiteral("3"));
  press(Qt::Key_6, Qt::KeypadModifier);
  press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(engine.NumbersList.line(1), "36");

  // "07" is 7, and 0 alone is the zero.
  typeDigits("07");
  press(Qt::Key_Return);
  typeDigits("0");
  press(Qt::Key_Return);
  EXPECT_EQ(engine.NumbersList.line(2), "7");
  EXPECT_EQ(engine.NumbersList.line(3), "0");
}

TEST_F(Keys, TypedDigitsGoAfterEscapeOrTwoSecondsOfSilence) {
  typeDigits("2");
  press(Qt::Key_Escape);
  EXPECT_EQ(typedShown(), QString());

  typeDigits("2");
  clock.advanceBy(1500);
  typeDigits("9");  // each key restarts the two seconds
  clock.advanceBy(1500);
  EXPECT_EQ(typedShown(), QStringLiteral("29"));
  clock.advanceBy(500);
  EXPECT_EQ(typedShown(), QString());
  press(Qt::Key_Return);
  EXPECT_EQ(engine.NumbersList.count(), 0) << "what was cleared is not entered";

  typeDigits("123");  // no number of the table has three digits
  EXPECT_EQ(typedShown(), QStringLiteral("12"));
}

// Every input refused says why in the status line, for a few seconds; a
// number typed and refused stays shown, struck out, until the next key or
// two seconds.
TEST_F(Keys, EveryRefusalSaysWhyInTheStatusLine) {
  struct Case {
    const char* name;
    std::function<void()> before;
    std::function<void()> input;
    QString reason;
    bool struck;  // a typed number, shown struck out
  };
  auto type = [this](const std::string& digits) {
    return [this, digits] {
      typeDigits(digits);
      press(Qt::Key_Return);
    };
  };
  const Case cases[] = {
      {"a number past 36", [] {}, type("37"), QStringLiteral("No number 37 on the wheel"), true},
      {"a third digit", [] {}, [this] { typeDigits("123"); },
       QStringLiteral("Two digits at most: the wheel goes from 0 to 36"), false},
      {"a click while the lights run",
       [this] {
         press(Qt::Key_Escape);
         for (int n : {1, 2, 3, 4, 5}) clickCell(n);
       },
       [this] { clickCell(17); }, QStringLiteral("Wait for the lights to finish"), false},
      {"a click on the cell of the number taken back",
       [this] {
         finishRun();
         clickCell(17);
         finishRun();
         press(Qt::Key_Z, Qt::ControlModifier);
       },
       [this] { clickCell(17); }, QStringLiteral("17 was taken back: enter the right number"),
       false},
      {"the number taken back, typed", [] {}, type("17"),
       QStringLiteral("17 was taken back: enter the right number"), true},
  };
  for (const Case& c : cases) {
    c.before();
    const int entered = engine.NumbersList.count();
    c.input();
    EXPECT_EQ(engine.NumbersList.count(), entered) << c.name;
    EXPECT_EQ(statusText(), c.reason) << c.name;
    EXPECT_EQ(view("Status")->accessibleName(), c.reason) << c.name;
    EXPECT_EQ(view<TypedNumber>("TypedNumber")->refused(), c.struck) << c.name;
    if (c.struck) {
      EXPECT_TRUE(view("TypedNumber")->accessibleName().contains(QStringLiteral("not entered")))
          << c.name;
    }
    clock.advanceBy(2000);
    if (c.struck) {
      EXPECT_EQ(typedShown(), QString()) << c.name;
    }
    clock.advanceBy(2000);
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("Spins "))) << c.name << ": the reason goes";
  }
  // The undone number's cell is dimmed as it takes no click (when the undo
  // has relit it in gold, the gold picture covers the dimmed plain one).
  EXPECT_FALSE(engine.flatButton(17)->visible());
  const QColor face = seen("Act_Number17") ? kGoldFace : kPlainFace;
  EXPECT_LT(pixel(cellFace(17)).value(), face.value() * 2 / 3);
  typeDigits("18");
  press(Qt::Key_Return);
  EXPECT_EQ(engine.NumbersList.line(engine.NumbersList.count() - 1), "18");
}

// Numbers typed while the lights run each wait their turn, shown in gold in
// the order typed, and are entered one at a time, each once the run before
// it has ended; none merges with the digits typed after it.
TEST_F(Keys, NumbersTypedWhileTheLightsRunWaitTheirTurnsAndNeverMerge) {
  struct Case {
    const char* name;
    std::string keys;  // digits; '\n' Enter, '\b' Backspace, 'x' Escape
    std::vector<int> waiting;
  };
  const Case cases[] = {
      {"one number", "17\n", {17}},
      {"two in a burst", "8\n11\n", {8, 11}},
      {"the same number twice", "9\n9\n", {9, 9}},
      {"a digit taken back, digits cleared", "3\b5\n2x0\n", {5, 0}},
      {"a number past 36 between", "8\n40\n12\n", {8, 12}},
  };
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  auto* typed = view<TypedNumber>("TypedNumber");
  for (const Case& c : cases) {
    clickCell(darkCell());
    ASSERT_TRUE(engine.inputLocked()) << c.name;
    for (const char key : c.keys) {
      if (key == '\n')
        press(Qt::Key_Return);
      else if (key == '\b')
        press(Qt::Key_Backspace);
      else if (key == 'x')
        press(Qt::Key_Escape);
      else
        typeDigits(std::string(1, key));
    }
    EXPECT_EQ(engine.typedWaiting(), c.waiting) << c.name;
    EXPECT_EQ(typed->waiting(), c.waiting) << c.name << ": shown as waiting";
    EXPECT_TRUE(typed->isVisible()) << c.name;
    EXPECT_TRUE(typed->accessibleName().startsWith("Waiting for the lights to finish: "))
        << c.name << ": " << typed->accessibleName().toStdString();
    if (c.keys.back() == '\n' && c.waiting.back() < kNumbers) {
      EXPECT_EQ(statusText(),
                QStringLiteral("%1 waits for the lights to finish").arg(c.waiting.back()))
          << c.name;
    }

    // The silence that clears digits typed leaves the waiting numbers alone.
    clock.advanceBy(1900);
    const int before = engine.NumbersList.count();
    for (size_t i = 0; i < c.waiting.size(); ++i) {
      const int64_t limit = clock.nowMs() + 10'000;
      while (engine.NumbersList.count() == before + static_cast<int>(i) && clock.runNext(limit)) {
      }
      ASSERT_EQ(engine.NumbersList.count(), before + static_cast<int>(i) + 1) << c.name << " " << i;
      EXPECT_EQ(engine.NumbersList.number(engine.NumbersList.count() - 1), c.waiting[i])
          << c.name << " " << i;
      EXPECT_TRUE(engine.inputLocked()) << c.name << " " << i << ": its own run has started";
      EXPECT_EQ(typed->waiting(),
                std::vector<int>(c.waiting.begin() + static_cast<long>(i) + 1, c.waiting.end()))
          << c.name << " " << i;
    }
    finishRun();
    EXPECT_EQ(typedShown(), QString()) << c.name;
    EXPECT_FALSE(typed->isVisible()) << c.name;
  }
}

TEST_F(Keys, TheInitBetBoxKeepsItsOwnDigits) {
  auto* box = view<QSpinBox>("Initial_Bet");
  box->setFocus();
  box->selectAll();
  typeDigits("25");
  press(Qt::Key_Return);
  EXPECT_EQ(engine.Initial_Bet.value(), 25);
  EXPECT_EQ(labelText("Bet"), QStringLiteral("25"));
  EXPECT_EQ(typedShown(), QString());
  EXPECT_EQ(engine.NumbersList.count(), 0) << "Enter in the box enters no number";

  // Elsewhere the digits are a number again.
  view("SafeLevel")->setFocus();
  typeDigits("9");
  press(Qt::Key_Return);
  EXPECT_EQ(engine.NumbersList.count(), 1);
  EXPECT_EQ(engine.SafeLevel.position(), 0) << "the track bar took no key";
}

TEST_F(Keys, CtrlZTakesBackTheLastSpinOnlyWhileTheUndoIsOffered) {
  for (int n : {1, 2, 3, 4}) clickCell(n);
  clickCell(5);
  ASSERT_TRUE(engine.inputLocked());
  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(labelText("Num1"), QStringLiteral("5")) << "no undo while the lights run";
  EXPECT_EQ(engine.Spin_Count, 5);
  EXPECT_EQ(statusText(), QStringLiteral("Wait for the lights to finish"));
  finishRun();
  ASSERT_TRUE(engine.Undo.visible()) << "offered once the fifth spin's run has ended";
  // Even from inside the Init. Bet box, whose own undo would change the bet.
  auto* box = view<QSpinBox>("Initial_Bet");
  box->setFocus();
  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(labelText("Num1"), QStringLiteral("4"));
  EXPECT_EQ(engine.Spin_Count, 0);
  EXPECT_FALSE(engine.Undo.visible());
  EXPECT_EQ(engine.Initial_Bet.value(), 1);
  EXPECT_FALSE(view("FlatButton5")->isVisible()) << "the undone number's cell";

  press(Qt::Key_Z, Qt::ControlModifier);  // withdrawn: a second one does nothing
  EXPECT_EQ(labelText("Num1"), QStringLiteral("4"));
}

// Both redo keys bring back the spin just taken back, as the window showed
// it, from the Init. Bet box too; a new spin withdraws the redo.
TEST_F(Keys, CtrlShiftZAndCtrlYBringBackTheSpinTakenBack) {
  for (int n : {1, 2, 3, 4, 5, 6}) {
    clickCell(n);
    finishRun();
  }
  const QString status = statusText();
  const int lit = litCells();
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
  };
  for (const Case& c : {Case{"Ctrl+Shift+Z", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z},
                        Case{"Ctrl+Y", Qt::ControlModifier, Qt::Key_Y}}) {
    view("Initial_Bet")->setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(labelText("Num1"), QStringLiteral("5")) << c.name;
    ASSERT_FALSE(view("FlatButton6")->isVisible()) << c.name << ": the undone cell waits";
    press(c.key, c.modifiers);
    EXPECT_EQ(labelText("Num1"), QStringLiteral("6")) << c.name;
    EXPECT_EQ(engine.NumbersList.count(), 6) << c.name;
    EXPECT_EQ(statusText(), status) << c.name;
    EXPECT_EQ(litCells(), lit) << c.name;
    EXPECT_TRUE(view("FlatButton6")->isVisible()) << c.name;
    EXPECT_EQ(engine.Initial_Bet.value(), 1) << c.name << ": the field's own redo did nothing";
  }
  press(Qt::Key_Z, Qt::ControlModifier);
  clickCell(9);
  finishRun();
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(labelText("Num1"), QStringLiteral("9")) << "nothing to bring back after a spin";
  EXPECT_EQ(labelText("Num2"), QStringLiteral("5"));
}

TEST_F(Keys, CtrlSSavesTheNumbersLogAndAFailedSaveKeepsItsMessage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString log = dir.filePath(QStringLiteral("spins.txt"));
  int asked = 0;
  std::string answer = log.toStdString();
  form.setFileChooser([&](SaveDialog&) -> std::optional<std::string> {
    ++asked;
    return answer;
  });
  for (int n : {7, 32, 0}) clickCell(n);

  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(asked, 1);
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("7\r\n32\r\n0\r\n"));

  answer = dir.filePath(QStringLiteral("no such folder/spins.txt")).toStdString();
  const SeenBox box = answeringMessageBoxes([&] { press(Qt::Key_S, Qt::ControlModifier); });
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(box.text, QString::fromStdString("Cannot create file " + answer));
  EXPECT_EQ(box.icon, QMessageBox::Critical);
}

TEST_F(Keys, F1ShowsTheVersionAGuideAndWhereTheReadmeIs) {
  SeenBox about;
  whileModal([this] { press(Qt::Key_F1); },
             [&about](QWidget& modal) {
               auto* box = qobject_cast<QMessageBox*>(&modal);
               if (!box || !box->isVisible()) return;
               about = {true, box->text(), box->icon(), box->standardButtons()};
               box->accept();
             });
  ASSERT_TRUE(about.shown);
  EXPECT_TRUE(about.text.startsWith(nameAndVersion() + "\n")) << about.text.toStdString();
  for (const char* words :
       {"fifth spin", "BET box", "Safe Level", "Fixed Matrix", "Game Mode", "Ctrl+Z", "Ctrl+Y",
        "Ctrl+S", "type a number", "Shift+F10", "README.md"})
    EXPECT_TRUE(about.text.contains(QLatin1String(words))) << words;
  int guideLines = 0;
  for (const QString& line : about.text.split(QLatin1Char('\n')))
    guideLines += line.contains(QRegularExpression(QStringLiteral("^\\d+\\. "))) ? 1 : 0;
  EXPECT_EQ(guideLines, 10);
}

}  // namespace
}  // namespace kelvora::testing
