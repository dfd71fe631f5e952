// SPDX-License-Identifier: GPL-3.0-or-later
// "Statistics…": the window that follows the session's spins with the
// statistics library's figures.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <fstream>

#include "tests/support/scratch_dir.h"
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

// Whatever the window's size, every part of the page keeps the room its text
// needs, and what the window cannot show scrolls into view.
TEST_F(Statistics, NothingIsCutOffAtAnySizeWhatDoesNotFitScrolls) {
  for (int n : {17, 5, 0}) spin(n);
  press(Qt::Key_F3);
  StatisticsWindow* statistics = window();
  ASSERT_NE(statistics, nullptr);
  // Its first size lies within the screen.
  const QRect room = statistics->screen()->availableGeometry();
  EXPECT_LE(statistics->width(), room.width());
  EXPECT_LE(statistics->height(), room.height());

  auto* scroll = statistics->findChild<QScrollArea*>("StatisticsScroll");
  ASSERT_NE(scroll, nullptr);
  QWidget* page = scroll->widget();
  struct Case {
    QSize size;
    bool scrolls;
  };
  const Case cases[] = {
      {QSize(1200, 900), false}, {QSize(900, 700), false}, {QSize(1024, 560), true},
      {QSize(640, 480), true},   {QSize(360, 240), true},
  };
  for (const Case& c : cases) {
    statistics->resize(c.size);
    QCoreApplication::sendPostedEvents();  // the layouts' requests
    EXPECT_EQ(statistics->size(), c.size);
    const QSize least = page->minimumSizeHint();
    EXPECT_GE(page->width(), least.width()) << c.size.width();
    EXPECT_GE(page->height(), least.height()) << c.size.width();
    for (QLabel* label : page->findChildren<QLabel*>()) {
      const QString name = label->objectName();
      const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width())
                                                    : label->minimumSizeHint().height();
      EXPECT_GE(label->height(), needed) << name.toStdString() << " at " << c.size.width();
      EXPECT_GE(label->width(), label->minimumSizeHint().width()) << name.toStdString();
      EXPECT_TRUE(page->rect().contains(label->geometry())) << name.toStdString();
    }
    // What the window does not show is reached by its scroll bars, to the page's end.
    const QSize shown = scroll->viewport()->size();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), std::max(0, page->width() - shown.width()))
        << c.size.width();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, page->height() - shown.height()))
        << c.size.width();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum() + scroll->horizontalScrollBar()->maximum() > 0,
              c.scrolls)
        << c.size.width() << " x " << c.size.height();
  }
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

// "Statistics of a log…": a file chosen, read as kelvora-replay reads it,
// shown in a window of its own that the session's spins leave alone.
class StatisticsOfALog : public Statistics {
 protected:
  std::string write(const std::string& name, const std::string& text) const {
    const std::string path = scratch.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The log windows open now, the newest last.
  QList<StatisticsWindow*> logWindows() const {
    return form.findChildren<StatisticsWindow*>("StatisticsOfALog");
  }
  // What the message box said (its text, then its details), empty if none opened.
  QString open(const std::string& path) {
    form.setLogChooser([path] { return std::optional<std::string>(path); });
    QString said;
    whileModal([this] { form.findChild<QAction*>("StatisticsOfALog")->trigger(); },
               [&said](QWidget& modal) {
                 auto* box = qobject_cast<QMessageBox*>(&modal);
                 if (!box || !box->isVisible()) return;
                 said = box->text() + "\n" + box->informativeText();
                 box->button(QMessageBox::Ok)->click();
               });
    return said;
  }
  ScratchDir scratch{"kelvora-log-stats"};
};

TEST_F(StatisticsOfALog, ASavedLogOpensInAWindowOfItsOwnThatTheSessionLeavesAlone) {
  for (int n : {17, 5, 17, 0}) spin(n);
  const std::string saved = scratch.file("saved.txt");
  form.setFileChooser([saved](SaveDialog&) { return std::optional<std::string>(saved); });
  ASSERT_TRUE(form.saveNumbersLog());
  press(Qt::Key_F3);
  EXPECT_EQ(open(saved), QString());
  ASSERT_EQ(logWindows().size(), 1);
  StatisticsWindow* log = logWindows().back();
  EXPECT_TRUE(log->isVisible());
  EXPECT_FALSE(log->isModal());
  EXPECT_EQ(log->windowTitle(), QStringLiteral("Statistics of saved.txt"));
  EXPECT_EQ(log->figures().spins, 4);
  EXPECT_EQ(log->figures().numbers[17].hits, 2);
  EXPECT_EQ(log->figures().numbers[17].sinceSeen, 1);
  EXPECT_EQ(log->figures().numbers[0].sinceSeen, 0);

  // The session goes on; the log's figures stay those of the file.
  spin(36);
  EXPECT_EQ(window()->figures().spins, 5);
  EXPECT_EQ(log->figures().spins, 4);
  EXPECT_EQ(log->figures().numbers[36].hits, 0);

  // A second log, a permanence of 185 spins with every number five times
  // (chi-squared 0), opens beside the first; closing a log's window ends it.
  std::string permanence = "# table 7, 3 January\n";
  for (int round = 0; round < 5; ++round)
    for (int n = 0; n < kNumbers; ++n) permanence += std::to_string(n) + (n % 6 == 5 ? "\n" : ", ");
  EXPECT_EQ(open(write("permanence.csv", permanence)), QString());
  ASSERT_EQ(logWindows().size(), 2);
  StatisticsWindow* even = logWindows().back();
  EXPECT_EQ(even->figures().spins, 185);
  ASSERT_TRUE(even->figures().tests);
  EXPECT_DOUBLE_EQ(even->figures().tests->pockets.chiSquared, 0);
  EXPECT_EQ(even->verdict(), QStringLiteral("Nothing in these 185 spins is more than chance"));
  log->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(logWindows().size(), 1);
}

TEST_F(StatisticsOfALog, AFileThatIsNotALogIsRefusedWithTheReadersReasonAndLine) {
  struct Case {
    const char* name;
    std::string text;  // none: no file
    bool there;
    QString said;  // the start of what the box says
  };
  const Case cases[] = {
      {"words", "17\n5\nred 12\n", true,
       "notes.txt is not a numbers log.\nline 3: \"red\" is not an event"},
      {"past 36", "17\n5, 37\n", true,
       "notes.txt is not a numbers log.\nline 2: \"37\" is not a spin: a spin is a number"},
      {"a script", "17\nundo\n", true,
       "notes.txt is not a numbers log.\nline 2: \"undo\" is not a spin: a numbers log holds"},
      {"missing", "", false, "notes.txt cannot be read.\ncannot read "},
  };
  for (const Case& c : cases) {
    const std::string path = scratch.file("notes.txt");
    std::filesystem::remove(path);
    if (c.there) write("notes.txt", c.text);
    const QString said = open(path);
    EXPECT_TRUE(said.startsWith(c.said)) << c.name << ": " << said.toStdString();
    EXPECT_TRUE(logWindows().isEmpty()) << c.name;
  }
  // Cancelled: nothing happens.
  form.setLogChooser([] { return std::optional<std::string>(); });
  form.findChild<QAction*>("StatisticsOfALog")->trigger();
  EXPECT_TRUE(logWindows().isEmpty());
}

// A log with no spins or a few: what it can give, and why no test.
TEST_F(StatisticsOfALog, AShortLogGivesItsFiguresAndTheReasonForNoTest) {
  struct Case {
    const char* name;
    std::string text;
    int64_t spins;
    QString verdict;
  };
  const Case cases[] = {
      {"empty", "", 0, "No spins in this log: nothing to test"},
      {"comments only", "# nothing yet\n\n", 0, "No spins in this log: nothing to test"},
      {"three", "7\r\n7\r\n30\r\n", 3,
       "Too few spins to test the wheel: 3 spins give 0.08 a pocket, and the test needs 5 a "
       "pocket (185 spins)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open(write("short.txt", c.text)), QString()) << c.name;
    ASSERT_EQ(logWindows().size(), 1) << c.name;
    StatisticsWindow* log = logWindows().back();
    EXPECT_EQ(log->figures().spins, c.spins) << c.name;
    EXPECT_EQ(log->verdict(), c.verdict) << c.name;
    EXPECT_FALSE(log->figures().tests) << c.name;
    EXPECT_TRUE(log->findChild<QLabel*>("StatisticsTests")->text().contains("None: they need 185"))
        << c.name;
    EXPECT_EQ(log->figures().numbers[7].hits, c.spins == 3 ? 2 : 0) << c.name;
    // With no spins no number sleeps.
    const QString runs = log->findChild<QLabel*>("StatisticsRuns")->text();
    EXPECT_EQ(runs.contains("None: no spins."), c.spins == 0) << c.name;
    log->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace kelvora::testing
