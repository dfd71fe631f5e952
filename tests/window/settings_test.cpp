// SPDX-License-Identifier: GPL-3.0-or-later
// What the window keeps for the next start, in a scratch QSettings file: the
// player's settings, the window's place, "Always on top" and the folder of
// the last save; "Reset settings"; the save dialog's first offer; the icon.
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "engine/player_settings.h"
#include "tests/window/form_fixture.h"
#include "window/playersettings.h"
#include "window/statusline.h"

namespace kelvora::testing {
namespace {

class Remembered : public ::testing::Test {
 protected:
  std::unique_ptr<QSettings> store() const {
    return std::make_unique<QSettings>(dir.filePath(QStringLiteral("kelvora.conf")),
                                       QSettings::IniFormat);
  }
  // A form as the program starts one: its settings kept in the store.
  std::unique_ptr<TForm1> start() {
    auto form = std::make_unique<TForm1>(clock);
    form->keepSettingsIn(store());
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();  // what comes right after the first frame
    return form;
  }
  template <typename W = QWidget>
  static W* view(TForm1& form, const char* name) {
    W* widget = form.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  QTemporaryDir dir;
  VirtualScheduler clock{1'700'000'000'000};
};

TEST_F(Remembered, TheSettingsAndTheWindowComeBackAtTheNextStart) {
  ASSERT_TRUE(dir.isValid());
  PlayerSettings made;
  QPoint place;
  {
    auto form = start();
    EXPECT_EQ(PlayerSettings::of(form->engine()), PlayerSettings()) << "nothing kept yet";
    // Made as the player makes them.
    view<QComboBox>(*form, "Betting_System")->setCurrentIndex(2);
    view<QComboBox>(*form, "Game_Mode")->setCurrentIndex(2);
    view<QSpinBox>(*form, "Initial_Bet")->setValue(250);
    view<QSpinBox>(*form, "Increase_Till")->setValue(20);
    view<QComboBox>(*form, "Mode3_Reset")->setCurrentIndex(1);
    view<QComboBox>(*form, "Progression")->setCurrentIndex(1);
    view<QSpinBox>(*form, "Sequential_Losses")->setValue(4);
    view<QSpinBox>(*form, "Sequential_Wins")->setValue(3);
    Engine& e = form->engine();
    e.userSetPosition(e.SafeLevel, 4);
    e.userSetChecked(e.Fixed_Matrix, true);
    made = PlayerSettings::of(e);
    ASSERT_EQ(made.value(&Engine::Game_Mode), 2);
    ASSERT_EQ(made.value(&Engine::Betting_System), 2) << "chosen before the mode that disables it";
    form->findChild<QAction*>(QStringLiteral("AlwaysOnTop"))->trigger();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    place = screen.topLeft() + QPoint(60, 40);
    form->move(place);
    form->close();
  }
  auto form = start();
  EXPECT_EQ(PlayerSettings::of(form->engine()), made);
  EXPECT_TRUE(view(*form, "Panel1")->isVisible()) << "the mode's handler ran";
  EXPECT_EQ(view<LabelView>(*form, "Label11")->text(), QStringLiteral("4"));
  EXPECT_EQ(view<LabelView>(*form, "Bet")->text(), QStringLiteral("250"));
  EXPECT_FALSE(view(*form, "Betting_System")->isEnabled());
  EXPECT_EQ(form->pos(), place);
  EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("AlwaysOnTop"))->isChecked());
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(Remembered, AWindowIsPutBackOnlyOnAScreenThatIsStillThere) {
  ASSERT_TRUE(dir.isValid());
  store()->setValue(QStringLiteral("window/position"), QPoint(-30000, -30000));
  auto form = start();
  EXPECT_EQ(form->pos(), QPoint(221, 122)) << "where it was designed";
  EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("AlwaysOnTop"))->isChecked())
      << "on top by default";
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Remembered settings reach the engine as the user's inputs, and only those
// that differ from what the engine holds: a start as the last one left it
// keeps no input in the session's journal (each would be flushed to disk).
TEST(RememberedSettings, OnlyThoseThatDifferAreEntered) {
  struct Inputs : EngineHost {
    std::vector<std::string> names;
    void inputTaken(const UserInput& input, int64_t) override {
      names.push_back(input.control->name());
    }
  };
  PlayerSettings two;
  two.set(&Engine::SafeLevel, 4);
  two.set(&Engine::Sequential_Wins, 3);
  PlayerSettings tessarin;
  tessarin.set(&Engine::Fixed_Matrix, 1);
  tessarin.set(&Engine::Game_Mode, 3);
  struct Case {
    const char* name;
    PlayerSettings settings;
    std::vector<std::string> entered;
  };
  for (const Case& c :
       {Case{"the start values", PlayerSettings(), {}},
        Case{"two settings", two, {"SafeLevel", "Sequential_Wins"}},
        Case{"a mode that disables one", tessarin, {"Fixed_Matrix", "Game_Mode"}}}) {
    VirtualScheduler clock{0};
    Inputs host;
    Engine e(clock, host, ChangeReports::On);
    c.settings.applyTo(e, e);
    EXPECT_EQ(host.names, c.entered) << c.name;
    EXPECT_EQ(PlayerSettings::of(e), c.settings) << c.name;
  }
}

// A value read back that lies outside its control's range, past 32 bits
// above all (a hand-edited or foreign file), is ignored: the control keeps
// its start value, and no wrapped number passes for one in range.
TEST_F(Remembered, ValuesPastTheirRangeAreIgnored) {
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* key;
    SettingMember setting;
    QString stored;
    int kept;  // what the control then holds; -1: its start value
  };
  const Case cases[] = {
      {"gameMode", &Engine::Game_Mode, QStringLiteral("4294967298"), -1},  // 2 once wrapped
      {"gameMode", &Engine::Game_Mode, QStringLiteral("-1"), -1},
      {"gameMode", &Engine::Game_Mode, QStringLiteral("4"), -1},
      {"gameMode", &Engine::Game_Mode, QStringLiteral("3"), 3},
      {"increaseTill", &Engine::Increase_Till, QStringLiteral("-2147483649"), -1},  // 35 once
      {"increaseTill", &Engine::Increase_Till, QStringLiteral("36"), -1},
      {"increaseTill", &Engine::Increase_Till, QStringLiteral("35"), 35},
      {"initialBet", &Engine::Initial_Bet, QStringLiteral("4294967297"), -1},
      {"initialBet", &Engine::Initial_Bet, QStringLiteral("0"), -1},
      {"initialBet", &Engine::Initial_Bet, QStringLiteral("10000"), 10000},
      {"safeLevel", &Engine::SafeLevel, QStringLiteral("11"), -1},
      {"fixedMatrix", &Engine::Fixed_Matrix, QStringLiteral("4294967296"), -1},  // 0 once
      {"fixedMatrix", &Engine::Fixed_Matrix, QStringLiteral("2"), -1},
      {"fixedMatrix", &Engine::Fixed_Matrix, QStringLiteral("1"), 1},
      {"sequentialWins", &Engine::Sequential_Wins, QStringLiteral("99999999999999999999"), -1},
      {"sequentialLosses", &Engine::Sequential_Losses, QStringLiteral("1.5"), -1},
      {"progression", &Engine::Progression, QStringLiteral("1"), 1},
  };
  for (const Case& c : cases) {
    QFile::remove(dir.filePath(QStringLiteral("kelvora.conf")));
    store()->setValue(QStringLiteral("settings/") + QLatin1String(c.key), c.stored);
    PlayerSettings expected;
    if (c.kept >= 0) expected.set(c.setting, c.kept);
    EXPECT_EQ(PlayerSettings::readFrom(*store()), expected)
        << c.key << "=" << c.stored.toStdString();
    auto form = start();
    EXPECT_EQ(PlayerSettings::of(form->engine()), expected)
        << c.key << "=" << c.stored.toStdString();
  }
}

// A kelvora.conf that cannot be written loses every change: the status line
// says so once, with the reason, and play goes on.
TEST_F(Remembered, SettingsThatCannotBeKeptAreSaidOnce) {
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    QString conf;
    std::function<void(const QString&)> make;
    QString reason;  // empty: kept after all
  };
  const QString readOnly = dir.filePath(QStringLiteral("read-only/kelvora.conf"));
  const QString underFile = dir.filePath(QStringLiteral("a file/kelvora.conf"));
  const Case cases[] = {
      {"a read-only file", readOnly,
       [](const QString& conf) {
         QDir().mkpath(QFileInfo(conf).path());
         QSettings(conf, QSettings::IniFormat).setValue(QStringLiteral("settings/safeLevel"), 1);
         QFile::setPermissions(conf, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
       },
       // The superuser may write any file: there the settings are kept.
       ::geteuid() == 0 ? QString()
                        : QStringLiteral("Settings cannot be kept: kelvora.conf is read-only")},
      {"a folder that is a file", underFile,
       [](const QString& conf) {
         QFile folder(QFileInfo(conf).path());
         ASSERT_TRUE(folder.open(QIODevice::WriteOnly));
       },
       QStringLiteral("Settings cannot be kept: kelvora.conf cannot be written (Not a directory)")},
  };
  for (const Case& c : cases) {
    c.make(c.conf);
    auto form = std::make_unique<TForm1>(clock);
    form->keepSettingsIn(std::make_unique<QSettings>(c.conf, QSettings::IniFormat));
    auto* status = view<StatusLine>(*form, "Status");
    EXPECT_EQ(status->reason(), QString()) << c.name << ": nothing lost yet";
    Engine& e = form->engine();
    ASSERT_TRUE(e.userSelect(e.Betting_System, 1));
    EXPECT_EQ(status->reason(), c.reason) << c.name;
    clock.advanceBy(5000);
    ASSERT_TRUE(e.userSelect(e.Betting_System, 2));
    EXPECT_EQ(status->reason(), QString()) << c.name << ": said once";
    EXPECT_EQ(e.Betting_System.itemIndex(), 2) << c.name << ": play goes on";
  }
}

// From any settings, the menu's "Reset settings" gives back the start values,
// those a fresh engine has, and keeps them; never while the lights run.
TEST_F(Remembered, ResetSettingsGivesBackTheStartValues) {
  ASSERT_TRUE(dir.isValid());
  {
    VirtualScheduler other{0};
    const Engine fresh(other);
    EXPECT_EQ(PlayerSettings::of(fresh), PlayerSettings());
  }
  struct Case {
    const char* name;
    PlayerSettings settings;
  };
  PlayerSettings sequential;
  sequential.set(&Engine::Betting_System, 1);
  sequential.set(&Engine::Game_Mode, 2);
  sequential.set(&Engine::Increase_Till, 30);
  sequential.set(&Engine::Sequential_Wins, 5);
  PlayerSettings tessarin;
  tessarin.set(&Engine::Fixed_Matrix, 1);
  tessarin.set(&Engine::Game_Mode, 3);
  tessarin.set(&Engine::SafeLevel, 6);
  tessarin.set(&Engine::Initial_Bet, 10000);
  for (const Case& c : {Case{"Sequential 3.2", sequential}, Case{"TESSARIN-3", tessarin}}) {
    auto form = start();
    c.settings.applyTo(form->engine(), form->engine());
    ASSERT_EQ(PlayerSettings::of(form->engine()), c.settings) << c.name;
    form->resetSettings();
    EXPECT_EQ(PlayerSettings::of(form->engine()), PlayerSettings()) << c.name;
    EXPECT_EQ(PlayerSettings::readFrom(*store()), PlayerSettings()) << c.name << ": kept";
    EXPECT_TRUE(view(*form, "Fixed_Matrix")->isEnabled()) << c.name;
    EXPECT_TRUE(view(*form, "Betting_System")->isEnabled()) << c.name;
  }

  auto form = start();
  Engine& e = form->engine();
  e.userSetPosition(e.SafeLevel, 2);
  for (int n : {1, 2, 3, 4, 5}) e.userClickNumber(n);
  ASSERT_TRUE(e.inputLocked());
  form->resetSettings();
  EXPECT_EQ(e.SafeLevel.position(), 2);
  EXPECT_EQ(view<StatusLine>(*form, "Status")->text(),
            QStringLiteral("Wait for the lights to finish"));
}

// A first start, with nothing remembered and no session kept, says how to
// begin until the first spin; a later start says nothing of it.
TEST_F(Remembered, AFirstStartSaysHowToBegin) {
  ASSERT_TRUE(dir.isValid());
  const QString hint =
      QString::fromUtf8("Click the number that fell, or type it and press Enter · F1 help");
  {
    auto form = start();
    auto* status = view<StatusLine>(*form, "Status");
    EXPECT_EQ(status->text(), hint);
    form->engine().userClickNumber(7);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Spins 1 "))) << "gone at the first spin";
    form->close();
  }
  auto form = start();
  EXPECT_TRUE(view<StatusLine>(*form, "Status")->text().startsWith(QStringLiteral("Spins 0 ")));
}

// The first save of a session is offered under a name that tells when, in
// Documents (or the home, without one) the first time and then in the folder
// of the last save, also after a restart; a later save of the session offers
// the name chosen.
TEST_F(Remembered, TheSaveDialogOffersTheLastFolderAndANameWithTheTime) {
  ASSERT_TRUE(dir.isValid());
  const QString name = QDateTime::fromMSecsSinceEpoch(clock.nowMs())
                           .toString(QStringLiteral("'kelvora-'yyyy-MM-dd-HHmm'.txt'"));
  ASSERT_TRUE(name.startsWith(QStringLiteral("kelvora-2023-11-1"))) << name.toStdString();
  const QString logs = dir.filePath(QStringLiteral("logs"));
  ASSERT_TRUE(QDir().mkpath(logs));
  QStringList offered;
  auto answer = [&offered, &logs](kelvora::SaveDialog& dialog) -> std::optional<std::string> {
    offered << QString::fromStdString(dialog.fileName);
    return QDir(logs).filePath(QStringLiteral("mine.txt")).toStdString();
  };
  {
    auto form = start();
    form->setFileChooser(answer);
    ASSERT_TRUE(form->saveNumbersLog());
    ASSERT_TRUE(form->saveNumbersLog());
    form->setFileChooser([&offered](kelvora::SaveDialog& dialog) -> std::optional<std::string> {
      offered << QString::fromStdString(dialog.fileName);
      return std::nullopt;  // cancelled
    });
    form->startNewSession();  // nothing entered: nothing asked
    EXPECT_FALSE(form->saveNumbersLog());
    EXPECT_TRUE(form->engine().SaveDialog1.fileName.empty()) << "a cancel keeps no offer";
  }
  auto form = start();
  form->setFileChooser(answer);
  ASSERT_TRUE(form->saveNumbersLog());
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!QFileInfo(documents).isDir()) documents = QDir::homePath();  // none in the test's home
  const QStringList expected = {QDir(documents).filePath(name),
                                QDir(logs).filePath(QStringLiteral("mine.txt")),
                                QDir(logs).filePath(name), QDir(logs).filePath(name)};
  EXPECT_EQ(offered, expected);
}

// The window carries the logo from before it is first shown, at the sizes a
// title bar, a task bar and a window switcher use, and its dialogs with it.
TEST(Desktop, TheWindowAndItsDialogsCarryTheLogoFromTheStart) {
  VirtualScheduler clock{0};
  TForm1 form(clock);
  ASSERT_FALSE(form.isVisible());
  const QIcon logo = form.windowIcon();
  ASSERT_FALSE(logo.isNull()) << "no icon before the window is shown";
  EXPECT_EQ(logo.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(64, 64)}));
  // The logo itself: a wheel on a clear ground.
  const QImage big = logo.pixmap(QSize(64, 64)).toImage();
  EXPECT_EQ(qAlpha(big.pixel(0, 0)), 0) << "a clear corner";
  EXPECT_EQ(qAlpha(big.pixel(32, 32)), 255) << "an opaque middle";
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowHandle()->icon().cacheKey(), logo.cacheKey());
  QMessageBox box(&form);
  EXPECT_EQ(box.windowIcon().cacheKey(), logo.cacheKey());
  EXPECT_FALSE(QApplication::windowIcon().isNull()) << "windows with no parent";
}

}  // namespace
}  // namespace kelvora::testing
