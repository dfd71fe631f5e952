// The settings the user operates, the Tab cycle, and the save dialog.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <string>

#include "tests/window/form_fixture.h"

namespace kelvora::testing {
namespace {

using Input = Form;

TEST_F(Input, TabVisitsTheSettingsInTheirOrder) {
  const char* const cycle[] = {"Game_Mode",      "SafeLevel",   "Fixed_Matrix",
                               "Betting_System", "Initial_Bet", "Game_Mode"};
  ASSERT_EQ(QApplication::focusWidget(), view("Game_Mode")) << "the first has the focus";
  for (const char* name : cycle) {
    EXPECT_EQ(QApplication::focusWidget(), view(name)) << "expected " << name;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
}

TEST_F(Input, TheUsersSettingChangesRunTheirHandlers) {
  // The initial bet, typed: its change resets the bets to the new amount.
  auto* initialBet = view<QSpinBox>("Initial_Bet");
  initialBet->setFocus();
  QTest::keyClick(initialBet, Qt::Key_Backspace);
  QTest::keyClicks(initialBet, "5");
  EXPECT_EQ(engine.Initial_Bet.value(), 5);
  EXPECT_EQ(labelText("Bet"), QStringLiteral("5"));

  auto* system = view<QComboBox>("Betting_System");
  system->setFocus();
  QTest::keyClick(system, Qt::Key_Down);
  EXPECT_EQ(engine.Betting_System.text(), "Donald");

  // The game mode, chosen with the keyboard: "Sequential 3.2" shows the sequence count.
  auto* gameMode = view<QComboBox>("Game_Mode");
  gameMode->setFocus();
  QTest::keyClick(gameMode, Qt::Key_Down);
  QTest::keyClick(gameMode, Qt::Key_Down);
  EXPECT_EQ(engine.Game_Mode.text(), "Sequential 3.2");
  EXPECT_TRUE(view("Label25")->isVisible());
  EXPECT_TRUE(view("Sequential_Numbers_Count")->isVisible());

  clickAt(view("Fixed_Matrix")->geometry().topLeft() + QPoint(7, 8));
  EXPECT_TRUE(engine.Fixed_Matrix.checked());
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
