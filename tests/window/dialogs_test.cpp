// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs that open while a lighting run is under way and stay open while
// the window's timers run: what the journal keeps is what the engine saw, in
// the order it saw it, so that kelvora-replay and a resume give back the
// session the window showed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <filesystem>

#include "engine/engine.h"
#include "tests/replay/replay_fixture.h"
#include "tests/session/journal_state.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/window/form_fixture.h"
#include "window/unit1.h"

namespace kelvora::testing {
namespace {

constexpr int64_t kStartMs = 1'700'000'000'000;
// How long the player takes to answer each dialog: the run goes on meanwhile.
constexpr int64_t kAnswerMs = 2000;

class Dialogs : public ::testing::Test {
 protected:
  Dialogs() { scratch_.holdHomes(); }

  std::unique_ptr<TForm1> newForm() {
    auto form = std::make_unique<TForm1>(clock);
    form->setResumeAnswer([](const QString&) { return true; });
    form->setNoticeShower([this](const QString& text) { notices << text; });
    form->beginSession();
    return form;
  }

  // The save dialog, answered with `path` (nothing: cancelled) once the player has taken his time.
  void answerSavesWith(TForm1& form, std::optional<std::string> path) {
    form.setFileChooser([this, path](SaveDialog&) {
      clock.advanceBy(kAnswerMs);
      return path;
    });
  }

  // Runs `open` and answers the message box it shows with `button`, once the
  // player has taken his time; error boxes that follow are acknowledged.
  void answerBox(const std::function<void()>& open, QMessageBox::StandardButton button) {
    const QMessageBox* answered = nullptr;
    whileModal(
        [&] {
          open();
          QCoreApplication::processEvents();
        },
        [&](QWidget& modal) {
          auto* box = qobject_cast<QMessageBox*>(&modal);
          if (!box || !box->isVisible() || box == answered) return;
          answered = box;
          clock.advanceBy(kAnswerMs);
          QAbstractButton* chosen = box->button(button);
          (chosen ? chosen : box->button(QMessageBox::Ok))->click();
        });
  }

  void finishRun(const Engine& engine) {
    const int64_t limit = clock.nowMs() + 20'000;
    while (engine.inputLocked() && clock.runNext(limit)) {
    }
  }

  ScratchDir scratch_{"kelvora-dialogs"};
  VirtualScheduler clock{kStartMs};
  QStringList notices;
};

TEST_F(Dialogs, AnsweredDuringARunKeepTheJournalInTheEnginesOrder) {
  const std::string log = scratch_.file("log.txt");
  const std::string noFolder = scratch_.file("no such folder/log.txt");
  struct Case {
    const char* name;
    std::function<void(TForm1&)> open;
    int replayStatus;  // a failed save gives 1, as for a script
  };
  const Case cases[] = {
      {"the save dialog, a file chosen",
       [&](TForm1& form) {
         answerSavesWith(form, log);
         form.saveNumbersLog();
       },
       0},
      {"the save dialog, cancelled",
       [&](TForm1& form) {
         answerSavesWith(form, std::nullopt);
         form.saveNumbersLog();
       },
       0},
      {"the save dialog, a save that fails",
       [&](TForm1& form) {
         answerSavesWith(form, noFolder);
         answerBox([&] { form.saveNumbersLog(); }, QMessageBox::Ok);
       },
       1},
      {"New session's question, cancelled",
       [&](TForm1& form) { answerBox([&] { form.startNewSession(); }, QMessageBox::Cancel); }, 0},
      {"New session's question, the save it offers cancelled",
       [&](TForm1& form) {
         answerSavesWith(form, std::nullopt);
         answerBox([&] { form.startNewSession(); }, QMessageBox::Save);
       },
       0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(scratch_.file("state"));
    std::string journal, state;
    {
      std::unique_ptr<TForm1> form = newForm();
      Engine& e = form->engine();
      for (int n : {12, 5, 30, 0, 21}) {
        ASSERT_TRUE(e.userClickNumber(n)) << c.name;
        clock.advanceBy(1300);
      }
      ASSERT_TRUE(e.inputLocked()) << c.name << ": the fifth spin's run is under way";
      c.open(*form);
      ASSERT_EQ(&form->engine(), &e) << c.name << ": the same session goes on";
      finishRun(e);
      ASSERT_FALSE(e.inputLocked()) << c.name;
      journal = form->journalPath();
      state = engineState(e);
    }
    const replay::testing::RunResult run = replay::testing::runReplay({"--jsonl", journal});
    EXPECT_EQ(run.status, c.replayStatus) << c.name << ": " << run.err;
    EXPECT_EQ(replayedState(readAll(journal)), state) << c.name;
    const std::unique_ptr<TForm1> resumed = newForm();
    EXPECT_EQ(engineState(resumed->engine()), state) << c.name;
    EXPECT_TRUE(notices.isEmpty()) << c.name << ": " << notices.join("\n").toStdString();
    notices.clear();
  }
}

}  // namespace
}  // namespace kelvora::testing
