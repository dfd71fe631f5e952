// SPDX-License-Identifier: GPL-3.0-or-later
// The session as a whole: the status line, the context menu and a new session.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/window/form_fixture.h"
#include "tools/replay/command.h"
#include "window/gaugeview.h"

namespace kelvora::testing {
namespace {

using Status = Form;

TEST_F(Status, FollowsEveryEventThroughHitsAndMisses) {
  struct Step {
    std::function<void()> input;
    const char* words;
    const char* net;
    const char* onTheTable;  // "" while no bet is live or the lights run
  };
  const Step steps[] = {
      {[] {}, "Spins 0 · Bets 0 · Hits 0 · Misses in a row 0", "0", ""},
      // The fifth spin is scored against no proposal: no bet yet, and the
      // first one is on the table once its lights have run.
      {[this] {
         for (int n : {1, 2, 3, 4, 5}) clickCell(n);
         finishRun();
       },
       "Spins 5 · Bets 0 · Hits 0 · Misses in a row 0", "0", "18"},
      // A bet of 1 on 18 lit numbers costs 18; a hit returns 36.
      {[this] { clickCell(litCell()); }, "Spins 6 · Bets 1 · Hits 1 · Misses in a row 0", "+18",
       ""},
      {[this] {
         finishRun();
         clickCell(darkCell());
       },
       "Spins 7 · Bets 2 · Hits 1 · Misses in a row 1", "0", ""},
      // Martingale: the bet is 2 now.
      {[this] {
         finishRun();
         clickCell(darkCell());
       },
       "Spins 8 · Bets 3 · Hits 1 · Misses in a row 2", "-36", ""},
      {[this] { finishRun(); }, "Spins 8 · Bets 3 · Hits 1 · Misses in a row 2", "-36", "72"},
  };
  for (const Step& step : steps) {
    step.input();
    EXPECT_EQ(statusText(), QString::fromUtf8(step.words));
    EXPECT_EQ(view("Status")->accessibleName(), statusText());
    EXPECT_EQ(netShown(), QString::fromUtf8(step.net)) << step.words;
    EXPECT_EQ(onTheTableShown(), QString::fromUtf8(step.onTheTable)) << step.words;
  }
  EXPECT_EQ(view("NetResult")->accessibleName(), QStringLiteral("Net result -36"));
  EXPECT_EQ(view("OnTheTable")->accessibleName(), QStringLiteral("On the table 72"));
  EXPECT_TRUE(view("OnTheTable")->toolTip().contains(QString::fromUtf8("18 numbers × 4")))
      << view("OnTheTable")->toolTip().toStdString();
}

// The window and kelvora-replay count the same session alike: the same
// spins at the same moments give the same net result.
TEST_F(Status, ShowsTheNetResultOfTheReplaySummary) {
  const std::vector<int> spins = {12, 5,  30, 0,  21, 7,  33, 19, 2,  26, 14, 31, 8, 17, 36,
                                  4,  25, 11, 29, 3,  22, 9,  34, 16, 1,  28, 20, 6, 35, 13};
  std::string script;
  for (size_t i = 0; i < spins.size(); ++i) {
    // The replay's timing: each event a second after the previous one was done.
    if (i > 0) clock.advanceBy(1000);
    clickCell(spins[i]);
    finishRun();
    script += std::to_string(spins[i]) + "\n";
  }
  ASSERT_GT(engine.tally().hits(), 0) << "the script should hit";
  ASSERT_GT(engine.tally().liveBets(), engine.tally().hits()) << "and miss";

  std::istringstream in(script);
  std::ostringstream out, err;
  ASSERT_EQ(replay::runCommandLine({"--start-time", std::to_string(kStartMs / 1000), "-"}, in, out,
                                   err, 0),
            0)
      << err.str();
  const QString summary = QString::fromStdString(out.str());
  const QRegularExpressionMatch replayed =
      QRegularExpression(QStringLiteral("^Net result +(\\S+)$"),
                         QRegularExpression::MultilineOption)
          .match(summary);
  ASSERT_TRUE(replayed.hasMatch()) << out.str();
  EXPECT_EQ(netShown().remove(QLatin1Char(',')), replayed.captured(1)) << out.str();
  EXPECT_EQ(view("NetResult")->accessibleName(), QStringLiteral("Net result ") + netShown());
  EXPECT_TRUE(statusText().startsWith(QStringLiteral("Spins %1 ").arg(spins.size())));
}

// What the next live bet puts on the table follows the counters: the lit
// numbers times the bet shown, grouped as money, in every game mode; nothing
// while the lights run.
TEST(StatusLineBet, ShowsWhatTheNextLiveBetPutsOnTheTable) {
  struct Case {
    int mode;
    int initialBet;
  };
  for (const Case& c : {Case{0, 1}, Case{0, 10000}, Case{1, 250}, Case{2, 1}, Case{3, 40}}) {
    VirtualScheduler clock(1'700'000'000'000);
    TForm1 form(clock);
    Engine& engine = form.engine();
    engine.userSelect(engine.Game_Mode, c.mode);
    engine.userSetValue(engine.Initial_Bet, c.initialBet);
    ASSERT_EQ(engine.Game_Mode.itemIndex(), c.mode);
    ASSERT_EQ(engine.Initial_Bet.value(), c.initialBet);
    auto* onTable = form.findChild<MoneyFigure*>(QStringLiteral("OnTheTable"));
    for (int n : {1, 2, 3, 4}) engine.userClickNumber(n);
    EXPECT_FALSE(tableBet(engine)) << "mode " << c.mode << ": no proposal yet";
    EXPECT_TRUE(onTable->isHidden()) << "mode " << c.mode;
    engine.userClickNumber(5);
    ASSERT_TRUE(engine.inputLocked());
    EXPECT_TRUE(onTable->isHidden()) << "mode " << c.mode << ": not while the lights run";
    while (engine.inputLocked() && clock.runNext(clock.nowMs() + 10'000)) {
    }

    int lit = 0;
    for (int n = 0; n < kNumbers; ++n) lit += engine.actNumber(n)->visible() ? 1 : 0;
    ASSERT_GT(lit, 0) << "mode " << c.mode;
    const int64_t bet = std::stoll(engine.Bet.caption());
    const std::optional<TableBet> next = tableBet(engine);
    ASSERT_TRUE(next) << "mode " << c.mode;
    EXPECT_EQ(next->numbers, lit) << "mode " << c.mode;
    EXPECT_EQ(next->bet, bet) << "mode " << c.mode;
    EXPECT_EQ(next->amount, lit * bet) << "mode " << c.mode;
    EXPECT_FALSE(onTable->isHidden()) << "mode " << c.mode;
    EXPECT_EQ(onTable->figure(), QLocale().toString(static_cast<qlonglong>(lit * bet)))
        << "mode " << c.mode;
    EXPECT_TRUE(
        onTable->toolTip().contains(QStringLiteral("%1 numbers \u00d7 %2")
                                        .arg(lit)
                                        .arg(QLocale().toString(static_cast<qlonglong>(bet)))))
        << onTable->toolTip().toStdString();
  }
}

// While Safe Level holds a proposal back, the status line counts the misses
// still to come (a proposal is lit once Loss_Streak has reached the Safe
// Level), and a run it keeps dark shows on its bar that it is no bet.
TEST_F(Status, CountsTheMissesSafeLevelWaitsFor) {
  ASSERT_TRUE(engine.userSetPosition(engine.SafeLevel, 3));
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  auto miss = [this] {
    for (int n = 0; n < kNumbers; ++n) {
      bool proposed = false;
      for (int i = 0; i < engine.Prediction_List.count(); ++i)
        proposed = proposed || engine.Prediction_List.line(i) == std::to_string(n);
      if (!proposed) {
        clickCell(n);
        // Mid-run: the bar says it is no bet, a click says why it waits.
        EXPECT_TRUE(engine.inputLocked());
        clock.advanceBy(600);
        EXPECT_EQ(view<GaugeView>("ProgressBar")->note(),
                  engine.Loss_Streak < 3 ? QStringLiteral("Held back by Safe Level: not a bet")
                                         : QString());
        if (engine.Loss_Streak < 3) {
          clickCell(n == 0 ? 1 : 0);
          EXPECT_EQ(statusText(),
                    QStringLiteral("Wait for the draw to finish: Safe Level holds it back"));
          clock.advanceBy(4000);
        }
        finishRun();
        EXPECT_EQ(view<GaugeView>("ProgressBar")->note(), QString());
        return;
      }
    }
    FAIL() << "every number proposed";
  };
  const char* const waiting[] = {"Held back by Safe Level: 3 more misses",
                                 "Held back by Safe Level: 2 more misses",
                                 "Held back by Safe Level: 1 more miss"};
  for (const char* text : waiting) {
    EXPECT_EQ(litCells(), 0) << text;
    EXPECT_EQ(heldBackStatus(engine), QString::fromUtf8(text))
        << "Loss_Streak " << engine.Loss_Streak;
    EXPECT_EQ(statusText(), sessionStatus(engine) + QStringLiteral(" \u00b7 ") + text);
    EXPECT_EQ(onTheTableShown(), QString()) << "no bet on the table";
    miss();
  }
  EXPECT_EQ(engine.Loss_Streak, 3);
  EXPECT_EQ(litCells(), 18) << "the gate is open";
  EXPECT_EQ(heldBackStatus(engine), QString());
  EXPECT_EQ(onTheTableShown(), QStringLiteral("18"));

  // A Safe Level moved down below the misses already counted waits no more.
  ASSERT_TRUE(engine.userSetPosition(engine.SafeLevel, 10));
  EXPECT_EQ(onTheTableShown(), QStringLiteral("18")) << "still lit";
  EXPECT_EQ(heldBackStatus(engine), QString());
}

// What the context menu offered when it opened.
struct SeenMenu {
  bool shown = false;
  QStringList entries;  // text, then the keys if any
  QList<bool> enabled;
  QRect place;  // on the screen
};

class MenuTest : public Form {
 protected:
  // Right-clicks at `point` and, once the menu is open, reads it and runs
  // `choose` on it (which may trigger an entry) before closing it.
  SeenMenu rightClickAt(QPoint point, const std::function<void(QMenu&)>& choose = {}) {
    return openedBy(
        [this, point] { QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, point); },
        choose);
  }
  // Runs `open` and, once the menu is open, reads it and runs `choose` on it.
  SeenMenu openedBy(const std::function<void()>& open,
                    const std::function<void(QMenu&)>& choose = {}) {
    SeenMenu seen;
    QObject guard;  // no poll outlives this call
    std::function<void()> poll = [&] {
      QTimer::singleShot(0, &guard, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return poll();
        seen.shown = true;
        seen.place = menu->geometry();
        for (QAction* action : menu->actions()) {
          if (action->isSeparator()) continue;
          const QString keys = action->shortcut().toString();
          seen.entries << (keys.isEmpty() ? action->text() : action->text() + " | " + keys);
          seen.enabled << action->isEnabled();
        }
        if (choose) choose(*menu);
        menu->close();
      });
    };
    poll();
    open();
    return seen;
  }

  // Compares the bare text, without the " | Ctrl+Z" part that SeenMenu adds. If nothing matches,
  // nothing is triggered, and the checks that follow have to notice it.
  static void trigger(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
      if (action->text() == text) action->trigger();
  }
};

TEST_F(MenuTest, ARightClickAnywhereOffersTheCommandsWithUndoWhileItIsOffered) {
  const QStringList entries = {QString::fromUtf8("Undo last spin | Ctrl+Z"),
                               QString::fromUtf8("Redo last spin | Ctrl+Shift+Z"),
                               QString::fromUtf8("Save numbers log… | Ctrl+S"),
                               QString::fromUtf8("Session chart…"),
                               QString::fromUtf8("Statistics… | F3"),
                               QString::fromUtf8("Statistics of a log…"),
                               QString::fromUtf8("Table and bankroll…"),
                               QString::fromUtf8("Risk…"),
                               QStringLiteral("New session"),
                               QStringLiteral("Reset settings"),
                               QStringLiteral("Always on top"),
                               QStringLiteral("About Kelvora | F1")};
  struct Case {
    const char* name;
    QPoint point;
  };
  const Case places[] = {
      {"a cell", cellCentre(17)},
      {"the history strip", {160, 28}},
      {"the Init. Bet box", view("Initial_Bet")->geometry().center() - QPoint(6, 0)},
      {"the game mode", view("Game_Mode")->geometry().center()},
  };
  for (const Case& c : places) {
    const SeenMenu menu = rightClickAt(c.point);
    ASSERT_TRUE(menu.shown) << c.name;
    EXPECT_EQ(menu.entries, entries) << c.name;
    EXPECT_EQ(menu.enabled, (QList<bool>{false, false, true, true, true, true, true, true, true,
                                         true, true, true}))
        << c.name;
  }

  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  EXPECT_EQ(rightClickAt(cellCentre(17)).enabled,
            (QList<bool>{true, false, true, true, true, true, true, true, true, true, true, true}));
  rightClickAt(cellCentre(17),
               [](QMenu& menu) { trigger(menu, QStringLiteral("Undo last spin")); });
  EXPECT_EQ(labelText("Num1"), QStringLiteral("4")) << "undone from the menu";
  EXPECT_EQ(rightClickAt(cellCentre(17)).enabled,
            (QList<bool>{false, true, true, true, true, true, true, true, true, true, true, true}));
  rightClickAt(cellCentre(17),
               [](QMenu& menu) { trigger(menu, QStringLiteral("Redo last spin")); });
  EXPECT_EQ(labelText("Num1"), QStringLiteral("5")) << "brought back from the menu";
  EXPECT_EQ(rightClickAt(cellCentre(17)).enabled,
            (QList<bool>{true, false, true, true, true, true, true, true, true, true, true, true}));
}

// The same menu from the button in the header and from Shift+F10, each time
// below the button.
TEST_F(MenuTest, TheMenuOpensFromItsButtonAndFromTheKeyboard) {
  const SeenMenu byMouse = rightClickAt(cellCentre(17));
  QWidget* button = view("MenuButton");
  EXPECT_TRUE(form.rect().contains(button->geometry())) << "in the visible area";
  EXPECT_LT(button->geometry().bottom(), 44) << "in the header";
  const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"the button", [&] { clickAt(button->geometry().center()); }},
      {"Shift+F10", [this] { press(Qt::Key_F10, Qt::ShiftModifier); }},
  };
  for (const Case& c : cases) {
    // Back from the last menu, the window is the active one again.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const SeenMenu menu = openedBy(c.open);
    ASSERT_TRUE(menu.shown) << c.name;
    EXPECT_EQ(menu.entries, byMouse.entries) << c.name;
    EXPECT_GE(menu.place.top(), below.y()) << c.name;
    EXPECT_LE(menu.place.top(), below.y() + 2) << c.name;
  }
  EXPECT_EQ(form.focusWidget(), view("Table")) << "a click on it leaves the focus";
}

TEST_F(MenuTest, ANewSessionStartsOverKeepingThePlayersSettings) {
  // The player's settings, made as the player makes them.
  // The Betting System first: "Sequential 3.2" disables it.
  view<QComboBox>("Betting_System")->setCurrentIndex(1);
  view<QComboBox>("Game_Mode")->setCurrentIndex(2);
  view<QSpinBox>("Initial_Bet")->setValue(5);
  view<QSpinBox>("Increase_Till")->setValue(20);
  view<QComboBox>("Progression")->setCurrentIndex(1);
  clickAt(view("Fixed_Matrix")->geometry().topLeft() + QPoint(7, 8));
  view("SafeLevel")->setFocus();
  press(Qt::Key_Right);
  press(Qt::Key_Right);
  for (int n : {3, 14, 25, 36, 0, 9}) {
    clickCell(n);
    finishRun();
  }
  typeDigits("2");
  const QSize grown = form.size();

  const SeenBox asked = answeringMessageBoxes(
      [&] {
        rightClickAt(cellCentre(8),
                     [](QMenu& menu) { trigger(menu, QStringLiteral("New session")); });
      },
      QMessageBox::Discard);
  ASSERT_TRUE(asked.shown);
  EXPECT_TRUE(asked.text.contains(QStringLiteral("6 spins"))) << asked.text.toStdString();

  const Engine& fresh = form.engine();
  EXPECT_EQ(fresh.NumbersList.count(), 0);
  EXPECT_EQ(fresh.Spin_Count, 0);
  EXPECT_EQ(fresh.tally().spinsScored(), 0);
  EXPECT_EQ(fresh.Sequence_Length, 0);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(labelText("Num" + std::to_string(k)), QString()) << k;
  EXPECT_EQ(litCells(), 0);
  for (int n = 0; n < kNumbers; ++n)
    EXPECT_TRUE(view("FlatButton" + std::to_string(n))->isVisible()) << "cell " << n;
  EXPECT_EQ(statusText(), QString::fromUtf8("Spins 0 · Bets 0 · Hits 0 · Misses in a row 0"));
  EXPECT_EQ(netShown(), QStringLiteral("0"));
  EXPECT_EQ(typedShown(), QString());
  EXPECT_FALSE(form.findChild<QAction*>(QStringLiteral("UndoLastSpin"))->isEnabled());

  // The settings are kept, and their change handlers ran on the fresh state.
  EXPECT_EQ(fresh.Game_Mode.itemIndex(), 2);
  EXPECT_EQ(view<QComboBox>("Game_Mode")->currentIndex(), 2);
  EXPECT_EQ(fresh.Betting_System.text(), "Donald");
  EXPECT_EQ(fresh.Initial_Bet.value(), 5);
  EXPECT_EQ(fresh.Increase_Till.value(), 20);
  EXPECT_EQ(view<QSpinBox>("Increase_Till")->value(), 20);
  EXPECT_EQ(fresh.Progression.text(), "+ Init. Bet");
  EXPECT_TRUE(fresh.Fixed_Matrix.checked());
  EXPECT_EQ(fresh.SafeLevel.position(), 2);
  EXPECT_EQ(labelText("Label11"), QStringLiteral("2")) << "the Safe Level's handler ran";
  EXPECT_EQ(labelText("Bet"), QStringLiteral("5")) << "the initial bet's handler ran";
  EXPECT_TRUE(view("Panel1")->isVisible()) << "the mode's handler ran";
  EXPECT_EQ(form.size(), grown);

  // The new views answer the new engine.
  clickCell(8);
  EXPECT_EQ(form.engine().NumbersList.count(), 1);
  EXPECT_EQ(labelText("Num1"), QStringLiteral("8"));
}

TEST_F(MenuTest, ANewSessionAsksOnlyAfterSpinsAndOffersToSaveTheLogFirst) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString log = dir.filePath(QStringLiteral("session.txt"));
  std::optional<std::string> chosenFile;
  // The chooser reads chosenFile when it is called, so each case sets its answer by assigning the
  // variable; an empty optional stands for a cancelled dialog. It is set once and must go on
  // working after the form has started over.
  form.setFileChooser([&](SaveDialog&) { return chosenFile; });
  auto newSession = [this](QMessageBox::StandardButton answer) {
    return answeringMessageBoxes(
        [this] { form.findChild<QAction*>(QStringLiteral("NewSession"))->trigger(); }, answer);
  };

  // Nothing entered: nothing to lose, no question. (An empty log saved
  // before leaves its name in the save dialog, which a fresh start forgets.)
  view<QSpinBox>("Initial_Bet")->setValue(3);
  chosenFile = log.toStdString();
  press(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(form.engine().SaveDialog1.fileName, *chosenFile);
  // Cancel is the answer given here, so if a question did appear the session would stay and the
  // check of the file name would fail too.
  EXPECT_FALSE(newSession(QMessageBox::Cancel).shown);
  EXPECT_EQ(form.engine().SaveDialog1.fileName, "") << "started over";
  EXPECT_EQ(form.engine().Initial_Bet.value(), 3);

  struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
    std::optional<std::string> chosenFile;
    bool startsOver;
    bool saves;
  };
  const Case cases[] = {
      {"cancelled", QMessageBox::Cancel, log.toStdString(), false, false},
      {"the save dialog cancelled", QMessageBox::Save, std::nullopt, false, false},
      {"saved first", QMessageBox::Save, log.toStdString(), true, true},
      {"started over without saving", QMessageBox::Discard, log.toStdString(), true, false},
  };
  for (const Case& c : cases) {
    // Without this, a log saved earlier would make the exists check pass for a case that saved
    // nothing.
    QFile::remove(log);
    chosenFile = c.chosenFile;
    // Two spins are too few to start a run, so the new session can be asked for at once.
    for (int n : {11, 22}) clickCell(n);
    const SeenBox asked = newSession(c.answer);
    EXPECT_TRUE(asked.shown) << c.name;
    EXPECT_EQ(asked.icon, QMessageBox::Question) << c.name;
    EXPECT_EQ(asked.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)
        << c.name;
    EXPECT_EQ(form.engine().NumbersList.count(), c.startsOver ? 0 : 2) << c.name;
    EXPECT_EQ(QFile::exists(log), c.saves) << c.name;
    if (c.saves) {
      QFile file(log);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
      // The file is opened without text translation, so the bytes are compared as written: each
      // number, the last one included, ends in a carriage return and a line feed.
      EXPECT_EQ(file.readAll(), QByteArray("11\r\n22\r\n")) << c.name;
    }
    if (!c.startsOver) {
      // Leave no spins behind for the next case.
      chosenFile = std::nullopt;
      // Each case expects exactly 2 spins or 0, so those kept by a cancelled case would add up to
      // 4 in the next.
      newSession(QMessageBox::Discard);
    }
  }
}

}  // namespace
}  // namespace kelvora::testing
