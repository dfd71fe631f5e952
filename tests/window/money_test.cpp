// SPDX-License-Identifier: GPL-3.0-or-later
// The player's money at the table: the "Table and bankroll…" dialog and what
// it refuses, the bankroll left beside the net, the status line's warning
// before a bet the bankroll or the table cannot take, the stop-loss and the
// take-profit said once, and the next bets of a run of losses.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <string>
#include <vector>

#include "engine/player_settings.h"
#include "session/journal.h"
#include "tests/session/journal_state.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/window/form_fixture.h"
#include "window/losingrun.h"
#include "window/tablemoney.h"
#include "window/tablemoneydialog.h"

namespace kelvora::testing {
namespace {

class AtTheTable : public Form {
 protected:
  // A new session, forgetting the spins of the last.
  void newSession() {
    answeringMessageBoxes([this] { form.startNewSession(); }, QMessageBox::Discard);
  }
  void finishRunOf(const Engine& e) {
    const int64_t limit = clock.nowMs() + 10'000;
    while (e.inputLocked() && clock.runNext(limit)) {
    }
  }
  static int darkCellOf(const Engine& e) {
    int n = 0;
    while (n < kNumbers - 1 && (e.actNumber(n)->visible() || !e.flatButton(n)->visible())) ++n;
    return n;
  }
};

// What the player types into the dialog's fields, in its order (Bankroll,
// Stop-loss, Take-profit, Table maximum), and the rule at the maximum.
struct Typed {
  const char* fields[4];
  bool stay = false;
};

// Opens the dialog from the menu's command, types `typed` and presses OK;
// then Cancel if the dialog is still open. Returns the line the dialog
// showed when it refused OK ("" when it took the values).
QString fillTableMoney(TForm1& form, const Typed& typed) {
  QString refused;
  whileModal([&form] { form.showTableMoney(); },
             [&](QWidget& modal) {
               auto* dialog = qobject_cast<QDialog*>(&modal);
               if (!dialog || !dialog->isVisible() ||
                   dialog->objectName() != QStringLiteral("TableMoneyDialog"))
                 return;
               auto& d = static_cast<TableMoneyDialog&>(*dialog);
               for (int k = 0; k < 4; ++k) d.field(k)->setText(QString::fromUtf8(typed.fields[k]));
               d.atMaxField()->setCurrentIndex(typed.stay ? 1 : 0);
               d.accept();
               if (d.isVisible()) {
                 refused = d.findChild<QLabel*>(QStringLiteral("Refusal"))->text();
                 d.reject();
               }
             });
  return refused;
}

TEST(LosingRun, TheChanceOfLossesInARowIsThatOfAFairWheel) {
  // Independent figures: 19/37 to the 6th and 10th power in whole numbers
  // (the bust chance of a Martingale of 6 and 10 steps on 18 numbers: 1.834%
  // and 0.1275%), and a miss with one number lit, 36/37.
  EXPECT_DOUBLE_EQ(chanceOfLosses(18, 6), 47'045'881.0 / 2'565'726'409.0);
  EXPECT_DOUBLE_EQ(chanceOfLosses(18, 10), 6'131'066'257'801.0 / 4'808'584'372'417'849.0);
  EXPECT_DOUBLE_EQ(chanceOfLosses(1, 1), 36.0 / 37.0);
  EXPECT_DOUBLE_EQ(chanceOfLosses(12, 0), 1.0);
}

// Bets of a run on `numbers` numbers each.
std::vector<Engine::ForeseenBet> foreseen(const std::vector<int64_t>& bets,
                                          const std::vector<int>& numbers) {
  std::vector<Engine::ForeseenBet> run;
  for (size_t k = 0; k < bets.size(); ++k)
    run.push_back({.own = bets[k], .bet = bets[k], .numbers = numbers[k]});
  return run;
}

TEST(LosingRun, AddsWhatEachBetPutsOnTheTableAndStopsAtTheRange) {
  const std::vector<LosingRunStep> run = losingRun(foreseen({1, 2, 4, 8}, {18, 18, 18, 18}));
  ASSERT_EQ(run.size(), 4u);
  const int64_t together[] = {18, 54, 126, 270};
  for (size_t k = 0; k < run.size(); ++k) {
    EXPECT_EQ(run[k].losses, static_cast<int>(k));
    EXPECT_EQ(run[k].cost, 18 * run[k].bet) << k;
    EXPECT_EQ(run[k].together, together[k]) << k;
    EXPECT_DOUBLE_EQ(run[k].chance, std::pow(19.0 / 37.0, static_cast<double>(k))) << k;
  }
  // A bet whose cost would pass the largest amount ends the run there.
  EXPECT_EQ(losingRun(foreseen({1, INT64_MAX / 4}, {18, 18})).size(), 1u);
}

// A growing sequence lays each bet on one number more: each loss before a
// bet misses the numbers of its own bet, (37 - n)/37.
TEST(LosingRun, OnAGrowingSequenceEachLossMissesItsOwnNumbers) {
  const std::vector<LosingRunStep> run = losingRun(foreseen({3, 3, 3, 3}, {7, 8, 9, 9}));
  ASSERT_EQ(run.size(), 4u);
  const int64_t cost[] = {21, 24, 27, 27}, together[] = {21, 45, 72, 99};
  const double chance[] = {1, 30.0 / 37, 30.0 * 29 / (37 * 37), 30.0 * 29 * 28 / (37 * 37 * 37)};
  for (size_t k = 0; k < run.size(); ++k) {
    EXPECT_EQ(run[k].cost, cost[k]) << k;
    EXPECT_EQ(run[k].together, together[k]) << k;
    EXPECT_DOUBLE_EQ(run[k].chance, chance[k]) << k;
  }
  const QString table = losingRunTable(run);
  EXPECT_TRUE(table.contains(QStringLiteral("growing from 7 to 9 numbers"))) << table.toStdString();
  // 30·29·28/37³ = 48.1%.
  EXPECT_TRUE(table.contains(QStringLiteral("48.1%"))) << table.toStdString();
}

TEST(TableMoney, AnAmountIsReadAsTheLocaleGroupsItAndNamedWhenItIsNone) {
  struct Case {
    const char* text;
    std::optional<int64_t> amount;
    const char* refusal;
  };
  const Case cases[] = {
      {"", std::nullopt, ""},
      {"  ", std::nullopt, ""},
      {"50000", 50000, ""},
      {"50,000", 50000, ""},
      {"50 000", 50000, ""},
      {"-20", -20, ""},
      {"12x", std::nullopt, "Bankroll: \"12x\" is not an amount"},
      {"1.5", std::nullopt, "Bankroll: \"1.5\" is not an amount"},
      {"99999999999999999999", std::nullopt,
       "Bankroll: 99999999999999999999 is past the largest amount the program can hold"},
  };
  for (const Case& c : cases) {
    const AmountRead read = readAmount(QStringLiteral("Bankroll"), QString::fromUtf8(c.text));
    EXPECT_EQ(read.amount, c.amount) << c.text;
    EXPECT_EQ(read.refusal, QString::fromUtf8(c.refusal)) << c.text;
  }
}

// Each bad value is refused with one line that names it; the dialog stays
// open, and the engine keeps what it had.
TEST_F(AtTheTable, TheDialogRefusesBadValuesWithOneLineNamingTheValue) {
  ASSERT_TRUE(engine.userSetValue(engine.Initial_Bet, 5));
  struct Case {
    Typed typed;
    const char* refusal;
  };
  const Case cases[] = {
      {{{"0", "", "", ""}}, "Bankroll: 0 is below 1 (leave it empty for none)"},
      {{{"-100", "", "", ""}}, "Bankroll: -100 is below 1 (leave it empty for none)"},
      {{{"1,000", "1,500", "", ""}}, "Stop-loss: 1500 is more than the bankroll, 1000"},
      {{{"", "", "", "4"}}, "Table maximum: 4 is below the initial bet, 5"},
      {{{"", "", "3000000000", ""}},
       "Take-profit: 3,000,000,000 is past the largest amount the program takes, "
       "2,147,483,647"},
      {{{"", "", "", "lots"}}, "Table maximum: \"lots\" is not an amount"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fillTableMoney(form, c.typed), QString::fromUtf8(c.refusal)) << c.refusal;
    EXPECT_EQ(tableMoneyOf(engine), TableMoneyDialog::Values{}) << c.refusal;
  }
}

// Values taken are the engine's settings, entered as the player's own
// changes: journaled, and played back exactly by a resume.
TEST_F(AtTheTable, TheValuesTakenAreJournaledAndComeBackAfterAResume) {
  ScratchDir scratch("kelvora-money");
  scratch.holdHomes();
  const TableMoneyDialog::Values wanted{1000, 300, 500, 64, true};
  std::string journal;
  {
    TForm1 first(clock);
    first.setResumeAnswer([](const QString&) { return true; });
    first.beginSession();
    for (int n : {1, 2, 3, 4, 5}) first.engine().userClickNumber(n);
    EXPECT_EQ(fillTableMoney(first, {{"1,000", "300", "500", "64"}, true}), QString());
    EXPECT_EQ(tableMoneyOf(first.engine()), wanted);
    journal = first.journalPath();
  }
  const std::string text = readAll(journal);
  for (const char* line :
       {" value Bankroll 1000 #", " value Stop_Loss 300 #", " value Take_Profit 500 #",
        " value Table_Max 64 #", " select At_Max 1 #"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  TForm1 second(clock);
  second.setResumeAnswer([](const QString&) { return true; });
  second.beginSession();
  EXPECT_EQ(tableMoneyOf(second.engine()), wanted);
  // OK on the values as they stand changes nothing, and the journal keeps nothing of it.
  const size_t kept = readAll(second.journalPath()).size();
  EXPECT_EQ(fillTableMoney(second, {{"1,000", "300", "500", "64"}, true}), QString());
  EXPECT_EQ(readAll(second.journalPath()).size(), kept);
  // Emptied, each is not set again.
  EXPECT_EQ(fillTableMoney(second, {{"", "", "", ""}}), QString());
  EXPECT_EQ(tableMoneyOf(second.engine()), TableMoneyDialog::Values{});
}

// The bankroll left, bankroll + net, stands beside the net; with no bankroll
// nothing is shown there.
TEST_F(AtTheTable, TheBankrollLeftStandsBesideTheNet) {
  EXPECT_EQ(figureShown("BankrollLeft"), QString());
  ASSERT_EQ(fillTableMoney(form, {{"50,000", "", "", ""}}), QString());
  EXPECT_EQ(figureShown("BankrollLeft"), QStringLiteral("50,000"));
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  clickCell(darkCell());
  finishRun();
  ASSERT_EQ(engine.tally().netResult(), -18);
  EXPECT_EQ(figureShown("BankrollLeft"), QStringLiteral("49,982"));
  EXPECT_EQ(view("BankrollLeft")->accessibleName(), QStringLiteral("Bankroll left 49,982"));
  // Left of the net, right of what is on the table.
  const std::vector<const MoneyFigure*> figures = view<StatusLine>("Status")->figures();
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_EQ(figures[1]->objectName(), QStringLiteral("BankrollLeft"));
  EXPECT_LE(figures[0]->geometry().right(), figures[1]->x());
  EXPECT_LE(figures[1]->geometry().right(), figures[2]->x());
}

// Martingale losses from a bankroll of 200: the status line says which bet
// the bankroll left cannot pay, with its figures, as soon as it stands.
TEST_F(AtTheTable, TheStatusLineSaysWhenTheNextBetIsMoreThanTheBankrollLeft) {
  ASSERT_EQ(fillTableMoney(form, {{"200", "", "", ""}}), QString());
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  // Losses of 18, 36, 72: 74 left, and the next bet is 18 × 8 = 144.
  QStringList warnings;
  for (int i = 0; i < 3; ++i) {
    warnings << view<StatusLine>("Status")->warning();
    clickCell(darkCell());
    finishRun();
  }
  EXPECT_EQ(warnings.join(QLatin1Char('|')), QStringLiteral("||"));
  ASSERT_EQ(engine.tally().netResult(), -126);
  EXPECT_EQ(statusText(),
            QString::fromUtf8("The next bet, 18 × 8 = 144, is more than the 74 left"));
  EXPECT_EQ(onTheTableShown(), QString()) << "the warning names it";
}

// With a table maximum the status line says, before the bet, that the next
// loss meets it and what the progression does there, and while a bet is held there.
TEST_F(AtTheTable, TheStatusLineSaysWhenTheProgressionMeetsTheTableMaximum) {
  struct Case {
    bool stay;
    int losses;
    const char* warning;
    int64_t bet;
  };
  const Case cases[] = {
      {false, 2, "", 4},
      {false, 3, "One more loss: 16 is past the table maximum of 8, back to 1", 8},
      {false, 4, "", 1},
      {true, 3, "One more loss: 16 is past the table maximum, held at 8", 8},
      {true, 4, "Held at the table maximum of 8 (the progression is at 16)", 8},
  };
  for (const Case& c : cases) {
    newSession();
    ASSERT_EQ(fillTableMoney(form, {{"", "", "", "8"}, c.stay}), QString());
    Engine& e = form.engine();
    for (int n : {1, 2, 3, 4, 5}) e.userClickNumber(n);
    finishRunOf(e);
    for (int i = 0; i < c.losses; ++i) {
      e.userClickNumber(darkCellOf(e));
      finishRunOf(e);
    }
    EXPECT_EQ(e.Bet.number(), c.bet) << c.warning;
    EXPECT_EQ(view<StatusLine>("Status")->warning(), QString::fromUtf8(c.warning)) << c.losses;
  }
}

// The next bets of a run of losses, as the progression shows them with the
// table maximum's rule, in the tool tip of what is on the table.
TEST_F(AtTheTable, TheNextBetsOfALosingRunFollowTheProgressionAndTheMaximum) {
  struct Case {
    int system;
    const char* tableMax;
    bool stay;
    std::vector<int64_t> bets;
  };
  const Case cases[] = {
      {Engine::kMartingale, "", false, {1, 2, 4, 8, 16, 32, 64, 128}},
      {Engine::kMartingale, "8", false, {1, 2, 4, 8, 1, 2, 4, 8}},
      {Engine::kMartingale, "8", true, {1, 2, 4, 8, 8, 8, 8, 8}},
      {Engine::kDonald, "", false, {1, 2, 3, 4, 5, 6, 7, 8}},
      {Engine::kBlind, "5", false, {1, 2, 3, 4, 5, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    newSession();
    Engine& e = form.engine();
    if (c.system != e.Betting_System.itemIndex()) {
      ASSERT_TRUE(e.userSelect(e.Betting_System, c.system));
    }
    ASSERT_EQ(fillTableMoney(form, {{"", "", "", c.tableMax}, c.stay}), QString());
    for (int n : {1, 2, 3, 4, 5}) e.userClickNumber(n);
    finishRunOf(e);
    std::vector<int64_t> bets;
    for (const Engine::ForeseenBet& bet : e.nextBets(7)) bets.push_back(bet.bet);
    EXPECT_EQ(bets, c.bets) << c.system << " " << c.tableMax;
    const QString tip = view("OnTheTable")->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("After 7 losses"))) << tip.toStdString();
    // 19/37 to the 7th: 0.94%.
    EXPECT_TRUE(tip.contains(QStringLiteral("0.94%"))) << tip.toStdString();
  }
}

// In "Sequential 3.2" the tool tip tells the sequence's stake on the numbers
// it grows to, and the status line says when the stake is held at the
// maximum. Increase till 9, M. Count 1, a table maximum of 1 that holds.
TEST_F(AtTheTable, TheSequenceShowsItsNextBetsAndTheMaximumThatHoldsItsStake) {
  ASSERT_TRUE(engine.userSelect(engine.Game_Mode, Engine::kSequential));
  ASSERT_TRUE(engine.userSetValue(engine.Increase_Till, 9));
  ASSERT_TRUE(engine.userSetValue(engine.Sequential_Losses, 1));
  ASSERT_EQ(fillTableMoney(form, {{"", "", "", "1"}, true}), QString());
  // The fifth spin starts the sequence on one number; each miss adds one.
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  for (int i = 0; i < 2; ++i) {
    clickCell(darkCell());
    finishRun();
  }
  const QString tip = view("OnTheTable")->toolTip();
  EXPECT_TRUE(tip.contains(QStringLiteral("growing from 3 to 9 numbers"))) << tip.toStdString();
  // 34/37 after the first loss, 34·33·32·31·30·29·28/37^7 = 28.6% after the seventh.
  for (const char* chance : {"91.9%", "28.6%"})
    EXPECT_TRUE(tip.contains(QString::fromUtf8(chance))) << chance << " in " << tip.toStdString();
  EXPECT_EQ(view<StatusLine>("Status")->warning(), QString());
  // Six misses fill the sequence, the seventh is counted, and a hit then
  // climbs the stake to row 1 of "Double", 2, which the maximum holds at 1.
  for (int i = 0; i < 7; ++i) {
    clickCell(darkCell());
    finishRun();
  }
  clickCell(std::stoi(engine.Prediction_List.line(0)));
  finishRun();
  EXPECT_EQ(engine.Bet.number(), 1);
  EXPECT_EQ(view<StatusLine>("Status")->warning(),
            QStringLiteral("Held at the table maximum of 1 (the progression is at 2)"));
}

// A stop-loss reached is said once, in a box, and play goes on; a take-profit alike.
TEST_F(AtTheTable, AStopLossReachedIsSaidOnceAndPlayGoesOn) {
  ASSERT_EQ(fillTableMoney(form, {{"", "50", "", ""}}), QString());
  for (int n : {1, 2, 3, 4, 5}) clickCell(n);
  finishRun();
  QStringList said;
  for (int i = 0; i < 4; ++i) {
    const SeenBox box = answeringMessageBoxes([this] {
      clickCell(darkCell());
      finishRun();
    });
    said << (box.shown ? box.text : QString());
  }
  // -18, -54: reached at the second loss, then -126, -270 said no more.
  ASSERT_EQ(said.size(), 4);
  EXPECT_EQ(said[0], QString());
  EXPECT_TRUE(said[1].startsWith(QStringLiteral("Stop-loss reached: the net result is -54")))
      << said[1].toStdString();
  EXPECT_EQ(said[2], QString());
  EXPECT_EQ(said[3], QString());
  EXPECT_EQ(engine.NumbersList.count(), 9) << "every spin was entered";
}

// A goal said before the session was resumed is not said again after it,
// nor on the spins that follow; a new stop-loss is a new goal.
TEST_F(AtTheTable, AGoalSaidIsNotSaidAgainAfterAResume) {
  ScratchDir scratch("kelvora-goals");
  scratch.holdHomes();
  auto lose = [this](TForm1& f) {
    return answeringMessageBoxes([&] {
      f.engine().userClickNumber(darkCellOf(f.engine()));
      finishRunOf(f.engine());
    });
  };
  {
    TForm1 first(clock);
    first.beginSession();
    ASSERT_EQ(fillTableMoney(first, {{"", "20", "", ""}}), QString());
    for (int n : {1, 2, 3, 4, 5}) first.engine().userClickNumber(n);
    finishRunOf(first.engine());
    lose(first);
    ASSERT_TRUE(lose(first).shown) << "-54 is past the stop-loss of 20";
  }
  TForm1 second(clock);
  second.setResumeAnswer([](const QString&) { return true; });
  const SeenBox atResume = answeringMessageBoxes([&] { second.beginSession(); });
  EXPECT_FALSE(atResume.shown) << atResume.text.toStdString();
  EXPECT_FALSE(lose(second).shown) << "said before the resume";
  ASSERT_EQ(fillTableMoney(second, {{"", "100", "", ""}}), QString());
  EXPECT_TRUE(lose(second).text.startsWith(QStringLiteral("Stop-loss reached")))
      << "-126 is past the new stop-loss of 100: said once the change is made";
}

}  // namespace
}  // namespace kelvora::testing
