// SPDX-License-Identifier: GPL-3.0-or-later
// The session kept in its journal: a form destroyed without any closing
// step, and the next one offering to resume it; journals and folders that
// cannot be used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QSettings>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "session/journal_file.h"
#include "tests/session/journal_state.h"
#include "tests/support/engine_state.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/window/form_fixture.h"
#include "window/sessionchart.h"
#include "window/statusline.h"
#include "window/unit1.h"

namespace kelvora::testing {
namespace {

constexpr int64_t kStartMs = 1'700'000'000'000;

// A number whose cell takes a click and is not lit.
int aMiss(const Engine& e) {
  int n = 0;
  while (n < kNumbers - 1 && (e.actNumber(n)->visible() || !e.flatButton(n)->visible())) ++n;
  return n;
}

class Resume : public ::testing::Test {
 protected:
  Resume() { scratch_.holdHomes(); }

  // A form that answers the resume question with `resume`, when it asks
  // again with each of `laterAnswers` and then Resume; the question that
  // follows "New session" with `newSession`; and keeps what it tells.
  std::unique_ptr<TForm1> newForm(bool resume,
                                  QMessageBox::StandardButton newSession = QMessageBox::Discard) {
    auto form = std::make_unique<TForm1>(*time);
    form->setResumeAnswer([this, resume](const QString& question) {
      questions << question;
      if (questions.size() == 1) return resume;
      return laterAnswers.isEmpty() || laterAnswers.takeFirst();
    });
    form->setNoticeShower([this](const QString& text) { notices << text; });
    newSessionAsked = answeringMessageBoxes([&] { form->beginSession(); }, newSession);
    return form;
  }

  void finishRun(Engine& engine) {
    const int64_t limit = time->nowMs() + 10'000;
    while (engine.inputLocked() && time->runNext(limit)) {
    }
  }

  // Spins that miss what is lit, a setting changed, an undo, a pause of a
  // second or more between inputs.
  void play(TForm1& form, int spins) {
    Engine& e = form.engine();
    for (int i = 0; i < spins; ++i) {
      ASSERT_TRUE(e.userClickNumber(aMiss(e)));
      finishRun(e);
      time->advanceBy(1000 + 37 * i);
      if (i == 2) {
        ASSERT_TRUE(e.userSelect(e.Betting_System, 1));
      }
    }
    form.undoLastSpin();
    time->advanceBy(1500);
  }

  QString statusOf(TForm1& form) { return form.findChild<StatusLine*>("Status")->text(); }
  bool undoOffered(TForm1& form) { return form.findChild<QAction*>("UndoLastSpin")->isEnabled(); }

  ScratchDir scratch_{"kelvora-resume"};
  VirtualScheduler clock{kStartMs};
  VirtualScheduler* time = &clock;  // the forms' time
  QStringList questions;
  QList<bool> laterAnswers;
  SeenBox newSessionAsked;
  QStringList notices;
};

TEST_F(Resume, AFormDestroyedWithoutClosingComesBackAsItWas) {
  std::string state, status;
  bool undo = false;
  int spins = 0;
  {
    std::unique_ptr<TForm1> first = newForm(true);
    EXPECT_TRUE(questions.isEmpty());  // nothing to resume yet
    play(*first, 7);
    state = engineState(first->engine());
    status = statusOf(*first).toStdString();
    undo = undoOffered(*first);
    spins = first->engine().NumbersList.count();
  }
  clock.advanceBy(60'000);
  std::unique_ptr<TForm1> second = newForm(true);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].startsWith("Resume the session of ")) << questions[0].toStdString();
  EXPECT_TRUE(questions[0].endsWith(QStringLiteral(" (%1 spins)?").arg(spins)))
      << questions[0].toStdString();
  EXPECT_EQ(engineState(second->engine()), state);
  EXPECT_EQ(statusOf(*second).toStdString(), status);
  EXPECT_EQ(undoOffered(*second), undo);
  EXPECT_TRUE(notices.isEmpty()) << notices.join("\n").toStdString();

  // Play goes on in the same journal, and is resumed with the rest.
  const std::string journal = second->journalPath();
  play(*second, 2);
  state = engineState(second->engine());
  second.reset();
  std::unique_ptr<TForm1> third = newForm(true);
  EXPECT_EQ(third->journalPath(), journal);
  EXPECT_EQ(engineState(third->engine()), state);
}

// An undo kept in the journal is resumed with its redo still offered, and
// the redo then gives the spin back as it stood before the undo.
TEST_F(Resume, ASpinTakenBackComesBackWithItsRedo) {
  std::string redone;
  {
    std::unique_ptr<TForm1> first = newForm(true);
    play(*first, 6);  // ends with an undo
    first->redoLastSpin();
    redone = engineState(first->engine());
    first->undoLastSpin();
    ASSERT_TRUE(first->engine().Redo.visible());
  }
  std::unique_ptr<TForm1> second = newForm(true);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(second->findChild<QAction*>("RedoLastSpin")->isEnabled());
  second->redoLastSpin();
  EXPECT_EQ(engineState(second->engine()), redone);
}

// The views of a resumed session are made before the window shows, the cell
// buttons once its first frame is up: then the cells take clicks.
TEST_F(Resume, TheCellsOfAResumedWindowTakeClicks) {
  {
    std::unique_ptr<TForm1> first = newForm(true);
    play(*first, 5);
  }
  std::unique_ptr<TForm1> second = newForm(true);
  ASSERT_EQ(questions.size(), 1);
  second->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
  QCoreApplication::processEvents();
  Engine& e = second->engine();
  const int spins = e.NumbersList.count();
  QTest::mouseClick(second->windowHandle(), Qt::LeftButton, {}, cellCentre(aMiss(e)));
  EXPECT_EQ(e.NumbersList.count(), spins + 1);
}

// The cell of the spin just taken back takes no click and is drawn dimmed
// (its gold too, if the undo relit it), after a resume as before.
TEST_F(Resume, TheCellOfASpinJustTakenBackStaysDimmed) {
  auto undoneCell = [](const Engine& e) {
    for (int n = 0; n < kNumbers; ++n)
      if (!e.flatButton(n)->visible()) return n;
    return -1;
  };
  auto faceValue = [](TForm1& form, int n) {
    return form.grab().toImage().pixelColor(cellFace(n)).value();
  };
  int undone = -1;
  int dimmed = 0;
  {
    std::unique_ptr<TForm1> first = newForm(true);
    play(*first, 6);
    undone = undoneCell(first->engine());
    ASSERT_GE(undone, 0);
    dimmed = faceValue(*first, undone);
    const QColor face = first->engine().actNumber(undone)->visible() ? kGoldFace : kPlainFace;
    ASSERT_LT(dimmed, face.value() * 2 / 3) << "dimmed before the form went";
  }
  std::unique_ptr<TForm1> second = newForm(true);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(undoneCell(second->engine()), undone);
  EXPECT_EQ(faceValue(*second, undone), dimmed);
}

TEST_F(Resume, ARunUnderWayWhenTheFormWentEndsAsItWouldHave) {
  // The same inputs on a twin that is never interrupted.
  std::string expected;
  VirtualScheduler twinClock{kStartMs};
  time = &twinClock;
  {
    std::unique_ptr<TForm1> twin = newForm(true);
    play(*twin, 6);
    ASSERT_TRUE(twin->engine().userClickNumber(aMiss(twin->engine())));
    finishRun(twin->engine());
    expected = engineState(twin->engine());
    twin->engine().userClick(twin->engine().Reset_Bets);
  }
  std::filesystem::remove_all(scratch_.file("state"));
  time = &clock;
  {
    std::unique_ptr<TForm1> first = newForm(true);
    play(*first, 6);
    ASSERT_TRUE(first->engine().userClickNumber(aMiss(first->engine())));
    clock.advanceBy(700);  // some of the lights are lit
    ASSERT_TRUE(first->engine().inputLocked());
  }
  std::unique_ptr<TForm1> second = newForm(true);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_FALSE(second->engine().inputLocked());
  EXPECT_EQ(engineState(second->engine()), expected);
}

// Numbers typed while the lights ran that still waited when the form went
// are entered at the resume, each in its turn, as the form would have
// entered them; kelvora-replay enters them alike.
TEST_F(Resume, NumbersTypedToWaitWhenTheFormWentAreEnteredAsTheyWouldHaveBeen) {
  // The same inputs on a twin that is never interrupted.
  auto playTyped = [this](TForm1& form) {
    play(form, 6);
    Engine& e = form.engine();
    ASSERT_TRUE(e.userClickNumber(aMiss(e)));
    time->advanceBy(300);
    ASSERT_EQ(e.userTypeNumber(8), TypedEntry::Waits);
    time->advanceBy(200);
    ASSERT_EQ(e.userTypeNumber(11), TypedEntry::Waits);
  };
  std::string expected;
  VirtualScheduler twinClock{kStartMs};
  time = &twinClock;
  {
    std::unique_ptr<TForm1> twin = newForm(true);
    playTyped(*twin);
    twinClock.advanceBy(30'000);
    ASSERT_TRUE(twin->engine().typedWaiting().empty());
    expected = engineState(twin->engine());
    ASSERT_NE(expected.find("NumbersList"), std::string::npos);
  }
  struct Case {
    const char* name;
    int64_t goneAfterMs;  // after the second number was typed
  };
  for (const Case& c : {Case{"during the run they wait for", 100},
                        Case{"during the run of the first of them", 4000}}) {
    std::filesystem::remove_all(scratch_.file("state"));
    VirtualScheduler formClock{kStartMs};
    time = &formClock;
    std::string journal;
    {
      std::unique_ptr<TForm1> first = newForm(true);
      playTyped(*first);
      formClock.advanceBy(c.goneAfterMs);
      ASSERT_TRUE(first->engine().inputLocked()) << c.name;
      ASSERT_FALSE(first->engine().typedWaiting().empty()) << c.name;
      journal = first->journalPath();
    }
    const std::string kept = readAll(journal);
    questions.clear();
    std::unique_ptr<TForm1> second = newForm(true);
    ASSERT_EQ(questions.size(), 1) << c.name;
    EXPECT_FALSE(second->engine().inputLocked()) << c.name;
    EXPECT_EQ(engineState(second->engine()), expected) << c.name;
    EXPECT_EQ(replayedState(kept), expected) << c.name << ": kelvora-replay's play";
    EXPECT_EQ(second->findChild<TypedNumber*>("TypedNumber")->waiting(), std::vector<int>{})
        << c.name;
    EXPECT_TRUE(notices.isEmpty()) << c.name << ": " << notices.join("\n").toStdString();
  }
}

TEST_F(Resume, NewSessionEndsTheOldOneForGood) {
  {
    std::unique_ptr<TForm1> first = newForm(true);
    play(*first, 3);
  }
  clock.advanceBy(1000);
  // A later session with no spin (opened and closed): passed over.
  session::JournalWriter::create(scratch_.file("state/kelvora/sessions"), clock.nowMs());
  clock.advanceBy(1000);
  std::unique_ptr<TForm1> second = newForm(false);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(second->engine().Spin_Count, 0);
  // Its settings stay, as after "New session".
  EXPECT_EQ(second->engine().Betting_System.itemIndex(), 1);
  second.reset();
  newForm(true);
  EXPECT_EQ(questions.size(), 1);  // not asked again
}

// "New session" in the resume question offers to save the old session's
// numbers log first, as the menu's does; a cancel there asks again.
TEST_F(Resume, NewSessionFromTheQuestionOffersToSaveTheLogFirst) {
  std::vector<std::string> logged;
  std::string old;
  {
    std::unique_ptr<TForm1> first = newForm(true);
    play(*first, 4);  // the fourth taken back
    for (const std::string& line : first->engine().NumbersList.lines()) logged.push_back(line);
    old = first->journalPath();
  }
  EXPECT_FALSE(newSessionAsked.shown) << "nothing to resume, nothing asked";

  // New session, Cancel; New session, Cancel; then Resume.
  laterAnswers = {false};
  std::unique_ptr<TForm1> cancelled = newForm(false, QMessageBox::Cancel);
  EXPECT_EQ(questions.size(), 3);
  EXPECT_EQ(cancelled->engine().NumbersList.lines(), logged) << "resumed in the end";
  EXPECT_TRUE(newSessionAsked.shown);
  EXPECT_TRUE(newSessionAsked.text.contains(QStringLiteral("3 spins")))
      << newSessionAsked.text.toStdString();
  cancelled.reset();

  const std::string log = scratch_.file("old.txt");
  questions.clear();
  VirtualScheduler later{kStartMs + 120'000};
  time = &later;
  auto form = std::make_unique<TForm1>(*time);
  form->setResumeAnswer([this](const QString& question) {
    questions << question;
    return false;
  });
  form->setNoticeShower([this](const QString& text) { notices << text; });
  form->setFileChooser([&log](SaveDialog&) -> std::optional<std::string> { return log; });
  answeringMessageBoxes([&] { form->beginSession(); }, QMessageBox::Save);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(form->engine().NumbersList.count(), 0) << "a new session";
  std::string expected;
  for (const std::string& line : logged) expected += line + "\r\n";
  EXPECT_EQ(readAll(log), expected);
  const std::string journal = readAll(old);
  EXPECT_NE(journal.find(" chose " + log + " #"), std::string::npos) << "the save, kept in it";
  EXPECT_NE(journal.find(" end #"), std::string::npos) << "and then ended";
  EXPECT_NE(form->journalPath(), old);
}

// A start that finds an earlier session's journal is no first start, even
// with nothing remembered: no hint, also after New session.
TEST_F(Resume, AStartAfterAnEarlierSessionGivesNoFirstStartHint) {
  {
    std::unique_ptr<TForm1> first = newForm(true);
    play(*first, 2);
  }
  std::unique_ptr<TForm1> second = newForm(false);
  second->keepSettingsIn(std::make_unique<QSettings>(
      QString::fromStdString(scratch_.file("empty.conf")), QSettings::IniFormat));
  EXPECT_TRUE(statusOf(*second).startsWith(QStringLiteral("Spins 0 ")))
      << statusOf(*second).toStdString();
}

TEST_F(Resume, NewSessionFromTheMenuEndsTheJournalAndStartsAnother) {
  {
    std::unique_ptr<TForm1> first = newForm(true);
    play(*first, 3);
    const std::string old = first->journalPath();
    answeringMessageBoxes([&] { first->startNewSession(); }, QMessageBox::Discard);
    EXPECT_EQ(first->engine().NumbersList.count(), 0);
    EXPECT_NE(first->journalPath(), old);
    EXPECT_NE(first->journalPath(), "");
    const std::string text = readAll(old);
    EXPECT_NE(text.find(" end #"), std::string::npos);
    EXPECT_EQ(text.find(" end #"), text.rfind('\n', text.size() - 2) + 14);
  }
  std::unique_ptr<TForm1> second = newForm(true);
  EXPECT_TRUE(questions.isEmpty());
}

TEST_F(Resume, ASessionUnderWayInAnotherWindowIsLeftToIt) {
  std::unique_ptr<TForm1> first = newForm(true);
  play(*first, 3);
  std::unique_ptr<TForm1> second = newForm(true);
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_NE(second->journalPath(), first->journalPath());
  EXPECT_NE(second->journalPath(), "");
}

TEST_F(Resume, AFolderThatTakesNothingSaysSoOnceAndPlayGoesOn) {
  std::ofstream(scratch_.file("state")) << "a file where the folder would be";
  std::unique_ptr<TForm1> form = newForm(true);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].startsWith("This session is not being kept")) << notices[0].toStdString();
  EXPECT_TRUE(notices[0].contains("Not a directory")) << notices[0].toStdString();
  EXPECT_EQ(form->journalPath(), "");
  play(*form, 5);
  EXPECT_EQ(form->engine().NumbersList.count(), 4);  // the last one was taken back
  EXPECT_EQ(notices.size(), 1);
}

TEST_F(Resume, AJournalItCannotReadIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<size_t(const std::string&)> spoilt;  // the byte spoilt
    const char* problem;
  };
  const Case cases[] = {
      {"a line in the middle",
       [](const std::string& text) { return text.find('\n', text.find('\n') + 1) + 3; },
       "line 3: the line is damaged"},
      // Whole, so no kill cut it: it is no torn tail to drop.
      {"the last line, whole", [](const std::string& text) { return text.size() - 5; },
       "the line is damaged"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(scratch_.file("state"));
    {
      std::unique_ptr<TForm1> first = newForm(true);
      play(*first, 3);
    }
    const std::vector<std::string> journals =
        session::journalsIn(scratch_.file("state/kelvora/sessions"));
    ASSERT_EQ(journals.size(), 1u) << c.name;
    std::string text = readAll(journals[0]);
    text[c.spoilt(text)] ^= 1;
    std::ofstream(journals[0], std::ios::binary | std::ios::trunc) << text;

    questions.clear();
    notices.clear();
    std::unique_ptr<TForm1> second = newForm(true);
    EXPECT_TRUE(questions.isEmpty()) << c.name;
    ASSERT_EQ(notices.size(), 1) << c.name;
    EXPECT_TRUE(notices[0].startsWith("The last session cannot be resumed"))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(c.problem)) << notices[0].toStdString();
    EXPECT_EQ(readAll(journals[0]), text) << c.name << ": never cut or rewritten";
    EXPECT_NE(second->journalPath(), "") << c.name;
    EXPECT_EQ(second->engine().Spin_Count, 0) << c.name;
  }
}

// What is named like a newer journal but is none (a FIFO, a link to a
// journal) is passed over, told for what it is, and left as it is: the
// session before it is offered for resume.
TEST_F(Resume, EntriesThatAreNoJournalsArePassedOverWithANotice) {
  {
    std::unique_ptr<TForm1> first = newForm(true);
    play(*first, 3);
  }
  const std::string folder = scratch_.file("state/kelvora/sessions");
  const std::string journal = session::journalsIn(folder).front();
  const std::string fifo = folder + "/session-20991231-000000-000.journal";
  const std::string link = folder + "/session-20991231-000001-000.journal";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(journal.c_str(), link.c_str()), 0);

  std::unique_ptr<TForm1> second = newForm(true);
  ASSERT_EQ(notices.size(), 2) << notices.join("\n").toStdString();
  EXPECT_EQ(notices[0].toStdString(), "Kelvora passed over " + link +
                                          " in the journal folder: it is a symbolic link, and "
                                          "links are not followed there. It is left as it is.");
  EXPECT_EQ(notices[1].toStdString(), "Kelvora passed over " + fifo +
                                          " in the journal folder: it is a FIFO, not a journal. "
                                          "It is left as it is.");
  EXPECT_EQ(questions.size(), 1) << "the session before them";
  EXPECT_EQ(second->journalPath(), journal);
  EXPECT_EQ(second->engine().NumbersList.count(), 2);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// The settings the window remembers are applied as the player's changes once
// the session has begun: a new session's journal keeps them, and a resumed
// session keeps its own.
TEST_F(Resume, RememberedSettingsGoIntoANewSessionButNeverOverAResumedOne) {
  const std::string conf = scratch_.file("kelvora.conf");
  auto remember = [&](int initialBet) {
    QSettings store(QString::fromStdString(conf), QSettings::IniFormat);
    store.setValue(QStringLiteral("settings/initialBet"), initialBet);
  };
  auto store = [&] {
    return std::make_unique<QSettings>(QString::fromStdString(conf), QSettings::IniFormat);
  };
  remember(5);
  {
    std::unique_ptr<TForm1> first = newForm(true);
    first->keepSettingsIn(store());
    ASSERT_EQ(first->engine().Initial_Bet.value(), 5);
    play(*first, 6);
  }
  remember(7);  // changed since, as by another window
  std::unique_ptr<TForm1> second = newForm(true);
  ASSERT_EQ(questions.size(), 1);
  second->keepSettingsIn(store());
  EXPECT_EQ(second->engine().Initial_Bet.value(), 5) << "the journal kept the remembered 5";
  EXPECT_EQ(second->engine().NumbersList.count(), 5);
}

TEST_F(Resume, TheSessionChartFollowsEverySpinAndComesBackWithTheSession) {
  int64_t net = 0;
  {
    std::unique_ptr<TForm1> first = newForm(true);
    first->showSessionChart();
    auto* chart = first->findChild<SessionChart*>("SessionChart");
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    play(*first, 7);
    EXPECT_EQ(chart->spinsShown(), 6);  // the seventh was taken back
    net = first->engine().tally().netResult();
    EXPECT_NE(net, 0);
  }
  std::unique_ptr<TForm1> second = newForm(true);
  second->showSessionChart();
  auto* chart = second->findChild<SessionChart*>("SessionChart");
  EXPECT_EQ(chart->spinsShown(), 6);
  EXPECT_EQ(second->engine().tally().netResult(), net);
}

}  // namespace
}  // namespace kelvora::testing
