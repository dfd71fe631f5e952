// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/unit1.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <vector>

#include "engine/engine.h"
#include "engine/game_rules.h"
#include "engine/player_settings.h"
#include "session/handover_scheduler.h"
#include "session/journal_file.h"
#include "session/recorder.h"
#include "session/resume.h"
#include "session/risk.h"
#include "session/script.h"
#include "session/script_text.h"
#include "session/version.h"
#include "window/artwork.h"
#include "window/comboboxview.h"
#include "window/focusframe.h"
#include "window/formstyle.h"
#include "window/formviews.h"
#include "window/gaugeview.h"
#include "window/guide.h"
#include "window/menubutton.h"
#include "window/playersettings.h"
#include "window/presentation.h"
#include "window/remembered.h"
#include "window/riskwindow.h"
#include "window/statisticswindow.h"
#include "window/statusline.h"
#include "window/tablemoney.h"
#include "window/tablemoneydialog.h"

using kelvora::Control;
using kelvora::ControlKind;
using kelvora::Engine;
namespace session = kelvora::session;

namespace {

// Black below the sequential settings, so that their fields end as far above
// the window's lower edge as those of the settings row do (8 px).
constexpr int kPanelMargin = 2;

// Where the status line lies: the free strip between the header and the
// table, clear of the sequence count at its left (shown in two of the game
// modes), over the places of the balance labels, which are never shown.
const QRect kStatusPlace(70, 44, 399, 20);
// Where typed digits are shown: right of the history strip, in the header.
const QRect kTypedPlace(400, 19, 44, 19);
// The menu's button: at the header's right end, in line with the strip.
const QRect kMenuPlace(449, 19, 19, 19);

const QString kWaitForTheLights = QStringLiteral("Wait for the lights to finish");

const QString kNoSystemInSequence = QStringLiteral(
    "Not in \"Sequential 3.2\": that mode climbs a stake table of its own (its "
    "Progression setting below), so the Betting System has no effect there");

// The start of the title bar, right of the frame's corner: a window is put
// back where it was only if this point lies on a screen.
const QPoint kTitleGrip(40, 10);

const QString kTableEndText = QStringLiteral(
    "The bet has climbed past the last row of its progression table: there is no "
    "higher bet to show.\n\nThe bet is back on its first row.");

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// A widget that takes typed text keeps the digits and keys typed into it.
bool takesText(const QWidget* widget) {
  return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QLineEdit*>(widget);
}

}  // namespace

TForm1::TForm1(kelvora::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      scheduler_(scheduler),
      clock_(std::make_unique<session::HandoverScheduler>(scheduler)),
      recorder_(std::make_unique<session::Recorder>(
          static_cast<EngineHost&>(*this), *clock_,
          [this](const std::string& text) { notice(qs(text)); })),
      artwork_(std::make_unique<Artwork>()) {
  makeEngine();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(programTitle());
  setAccessibleName(programTitle());
  // The logo, before the window is first shown, so that the title bar and
  // the task bar carry it from the first frame: the application's, which
  // prepareApplication set, else its own.
  if (QApplication::windowIcon().isNull()) setWindowIcon(Artwork::logo());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  setPalette(formPalette(palette()));
  setAutoFillBackground(true);
  setFont(arial(11));

  createViews();
  createFocus();
  setTabCycle();

  status_ = new StatusLine(scheduler_, this);
  views_->keepUnder(status_);
  status_->setGeometry(kStatusPlace);
  status_->refresh(*engine_);
  typed_ = new TypedNumber(
      scheduler_, [this](int number) { return enterTyped(number); }, this);
  typed_->setGeometry(kTypedPlace);
  typed_->onTooManyDigits = [this] {
    status_->showReason(QStringLiteral("Two digits at most: the wheel goes from 0 to 36"));
  };
  createCommands();
  followUndoOffer();
  raiseOwnParts();

  fitClientArea();
  move(221, 122);
}

void TForm1::createFocus() {
  // The table as a whole: the cells' place.
  QRect cells;
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    const kelvora::Bounds& b = engine_->flatButton(n)->bounds();
    cells |= QRect(b.left, b.top, b.width, b.height);
  }
  tableFocus_ = new TableFocus(this);
  tableFocus_->setGeometry(cells);
  menuButton_ = new MenuButton(this);
  menuButton_->setGeometry(kMenuPlace);
  connect(menuButton_, &QAbstractButton::clicked, this, &TForm1::showMenuBelowButton);
  focusFrame_ = new FocusFrame(this);
  tableFocus_->setFocus();
}

void TForm1::raiseOwnParts() {
  // Above the views, in this order; the focus frame above all.
  for (QWidget* part : std::initializer_list<QWidget*>{tableFocus_, status_, typed_, menuButton_})
    part->raise();
  focusFrame_->follow();
}

void TForm1::focusTable() {
  QWidget* focused = QApplication::focusWidget();
  if (focused == tableFocus_ || (focused && focused->window() != this)) return;
  // A change begun and not made is dropped, so that leaving its field makes none.
  if (ControlView* view = views_ ? views_->viewOf(focused) : nullptr) view->cancelEdit();
  const QSignalBlocker quiet(focused);
  tableFocus_->setFocus(Qt::OtherFocusReason);
}

void TForm1::showMenuBelowButton() {
  menu_->exec(menuButton_->mapToGlobal(QPoint(menuButton_->width(), menuButton_->height())) -
              QPoint(menu_->sizeHint().width(), 0));
}

TForm1::~TForm1() = default;

void TForm1::prepareApplication(QApplication& app) {
  // One widget style on every desktop, so the window looks as designed, and
  // the window's font for everything, dialogs included: one font to load.
  // The window's dark colours for every window, the dialogs' too, and its
  // logo on any window that has no parent.
  app.setStyle(new FormStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  app.setFont(arial(11));
  app.setPalette(formPalette(app.palette()));
  QApplication::setWindowIcon(Artwork::logo());
  // The desktop entry's name, by which a Wayland desktop knows the window's icon and name.
  app.setDesktopFileName(QStringLiteral(KELVORA_APP_ID));
}

void TForm1::createCommands() {
  auto command = [this](const char* name, const QString& text, const QKeySequence& keys, auto run) {
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, run);
    addAction(action);  // its keys work wherever the focus is in the window
    return action;
  };
  undoAction_ = command("UndoLastSpin", QStringLiteral("Undo last spin"),
                        QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undoLastSpin(); });
  undoAction_->setEnabled(false);
  redoAction_ = command("RedoLastSpin", QStringLiteral("Redo last spin"), QKeySequence(),
                        [this] { redoLastSpin(); });
  redoAction_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  redoAction_->setEnabled(false);
  QAction* save = command("SaveNumbersLog", QStringLiteral("Save numbers log\u2026"),
                          QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveNumbersLog(); });
  onTopAction_ = command("AlwaysOnTop", QStringLiteral("Always on top"), QKeySequence(),
                         [this](bool on) { setAlwaysOnTop(on); });
  onTopAction_->setCheckable(true);
  onTopAction_->setChecked(true);
  QAction* resetSettings = command("ResetSettings", QStringLiteral("Reset settings"),
                                   QKeySequence(), [this] { this->resetSettings(); });
  // Once the menu has closed and the click that opened it has unwound: a new
  // session replaces the widgets, the one clicked among them.
  QAction* newSession = command(
      "NewSession", QStringLiteral("New session"), QKeySequence(),
      [this] { QMetaObject::invokeMethod(this, &TForm1::startNewSession, Qt::QueuedConnection); });
  QAction* about = command("AboutKelvora", QStringLiteral("About Kelvora"),
                           QKeySequence(Qt::Key_F1), [this] { showAbout(); });
  QAction* chart = command("SessionChart", QStringLiteral("Session chart\u2026"), QKeySequence(),
                           [this] { showSessionChart(); });
  QAction* statistics = command("Statistics", QStringLiteral("Statistics\u2026"),
                                QKeySequence(Qt::Key_F3), [this] { showStatistics(); });
  QAction* statisticsOfALog =
      command("StatisticsOfALog", QStringLiteral("Statistics of a log\u2026"), QKeySequence(),
              [this] { showStatisticsOfALog(); });
  // Once the menu has closed: the dialog opens between events, as the others do.
  QAction* tableMoney = command(
      "TableAndBankroll", QStringLiteral("Table and bankroll\u2026"), QKeySequence(),
      [this] { QMetaObject::invokeMethod(this, &TForm1::showTableMoney, Qt::QueuedConnection); });
  QAction* risk =
      command("Risk", QStringLiteral("Risk\u2026"), QKeySequence(), [this] { showRisk(); });
  // The standard key of a context menu, as the Menu key is; not an entry of it.
  command("OpenMenu", QStringLiteral("Menu"), QKeySequence(Qt::SHIFT | Qt::Key_F10),
          [this] { showMenuBelowButton(); });

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("ContextMenu"));
  menu_->setPalette(palette());     // a popup window of its own: it would not take them
  menu_->setToolTipsVisible(true);  // why the undo is greyed while the lights run
  menu_->addAction(undoAction_);
  menu_->addAction(redoAction_);
  menu_->addAction(save);
  menu_->addAction(chart);
  menu_->addAction(statistics);
  menu_->addAction(statisticsOfALog);
  menu_->addAction(tableMoney);
  menu_->addAction(risk);
  menu_->addSeparator();
  menu_->addAction(newSession);
  menu_->addAction(resetSettings);
  menu_->addAction(onTopAction_);
  menu_->addSeparator();
  menu_->addAction(about);
}

void TForm1::createViews() {
  views_ = std::make_unique<FormViews>(
      *engine_, *engine_, *artwork_, *this, !painted_,
      [this](const Control& control, ControlView& view) {
        if (FormViews::isWindowed(control.kind())) {
          view.widget().setPalette(settingsPalette(palette()));
          // Settings that take no typed text leave the number keys to the window.
          if (control.kind() != ControlKind::SpinEdit) view.widget().installEventFilter(this);
          // A change made by the keyboard gives the focus back to the table.
          view.onSettled = [this] { focusTable(); };
        }
        if (auto* box = dynamic_cast<ComboBoxView*>(&view)) {
          box->onPassing = [this](const QString& shown, const QString& chosen) {
            if (shown != chosen)
              status_->showNote(
                  QStringLiteral("Enter chooses \"%1\", Escape keeps \"%2\"").arg(shown, chosen));
          };
        }
        // Reset is reached with Tab too (a click leaves the focus where it is).
        if (&control == &engine_->Reset_Bets) view.widget().setFocusPolicy(Qt::TabFocus);
      });
  if (status_) views_->keepUnder(status_);
}

void TForm1::setTabCycle() {
  // Left to right, top to bottom: the menu's button in the header, the
  // table, the bet row (Init. Bet, Reset), the settings row, then the
  // sequential settings while they are shown; the settings in the order the
  // form makes them.
  const Engine& e = *engine_;
  std::vector<QWidget*> cycle = {menuButton_, tableFocus_};
  auto add = [&](const Control& control) {
    if (const ControlView* view = views_->find(control))
      cycle.push_back(&view->widget());  // else not seen yet
  };
  for (size_t i = 0; i < kelvora::kFormOrder.size(); ++i) {
    add(kelvora::kFormOrder[i]->control(e));
    if (i == 0) add(e.Reset_Bets);  // right of Init. Bet
  }
  for (size_t i = 1; i < cycle.size(); ++i) QWidget::setTabOrder(cycle[i - 1], cycle[i]);
}

void TForm1::controlChanged(const Control& control, kelvora::Property property) {
  // The views are made once the engine is made and a session rebuilt.
  if (rebuilding_ || !views_) return;
  const Engine& e = *engine_;
  views_->follow(control, property);
  if (&control == &e.Undo || &control == &e.Redo) {
    followUndoOffer();
    return;
  }
  if (property == kelvora::Property::Enabled && &control == &e.Betting_System)
    explainBettingSystem();
  if (property == kelvora::Property::Visible && &control == &e.Panel1) {
    if (views_->followPanel(e.Panel1)) {
      // The new settings join the Tab cycle; the focus stays where it is.
      QWidget* focused = focusWidget();
      setTabCycle();
      if (focused) focused->setFocus();
    }
    fitClientArea();
  }
}

void TForm1::followUndoOffer() {
  // Offered after every spin; while the lights run it waits, and says why.
  const kelvora::PushButton& undo = engine_->Undo;
  undoAction_->setEnabled(undo.visible() && undo.enabled());
  undoAction_->setToolTip(undoWaits() ? kWaitForTheLights
                                      : QStringLiteral("Take back the last spin"));
  const kelvora::PushButton& redo = engine_->Redo;
  redoAction_->setEnabled(redo.visible() && redo.enabled());
  redoAction_->setToolTip(QStringLiteral("Bring back the spin just taken back, as it was"));
}

bool TForm1::undoWaits() const {
  return engine_->Undo.visible() && !engine_->Undo.enabled();
}

bool TForm1::takeKey(const QKeyEvent& key) {
  // Ctrl+Z while the lights run: the undo's command waits, greyed, and its
  // key comes here instead.
  if (key.keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Z) && undoWaits()) {
    status_->showReason(kWaitForTheLights);
    return true;
  }
  // A field that takes typed text keeps the digits typed into it.
  return !takesText(QApplication::focusWidget()) && typed_->takeKey(key);
}

void TForm1::explainBettingSystem() {
  // Its tool tip shows while it is disabled, and says why in the one mode
  // that leaves it off.
  QWidget& box = views_->find(engine_->Betting_System)->widget();
  if (bettingSystemTip_.isEmpty()) bettingSystemTip_ = box.toolTip();
  box.setToolTip(kelvora::gameRules(*engine_).turnsOff(&Engine::Betting_System)
                     ? kNoSystemInSequence
                     : bettingSystemTip_);
}

void TForm1::eventDone() {
  // A spin was entered: one more stands than the chart has points for.
  const bool spun =
      static_cast<size_t>(engine_->NumbersList.count()) > chartPoints_.points().size();
  if (chartPoints_.eventDone(*engine_) && chart_ && !rebuilding_) chart_->refresh();
  if (rebuilding_) return;
  // After a spin typed digits are a spin again, wherever the player had put
  // the focus before it.
  if (spun) focusTable();
  if (statistics_) statistics_->follow(engine_->NumbersList);
  status_->refresh(*engine_);
  followGoals(true);
  storeSettings();
  // The views of a session played back are made once it is resumed.
  if (views_) {
    const bool locked = engine_->inputLocked();
    // A run that Safe Level keeps dark draws no bet: its bar says so.
    if (auto* bar = static_cast<GaugeView*>(views_->find(engine_->ProgressBar)))
      bar->setNote(locked && heldBackMisses(*engine_) > 0
                       ? QStringLiteral("Held back by Safe Level: not a bet")
                       : QString());
    views_->dimGold(locked);
  }
  typed_->showWaiting(engine_->typedWaiting());
}

void TForm1::storeSettings() {
  if (!remembered_) return;
  if (const QString why = remembered_->keep(PlayerSettings::of(*engine_)); !why.isEmpty())
    status_->showReason(QStringLiteral("Settings cannot be kept: %1").arg(why));
}

void TForm1::fitClientArea() {
  // The visible area is where the hidden marker label lies.
  const kelvora::Bounds& corner = engine_->Label24.bounds();
  int height = corner.top;
  if (engine_->Panel1.visible()) height += engine_->Panel1.bounds().height + kPanelMargin;
  setFixedSize(corner.left, height);
}

void TForm1::errorReported(const std::string& message, kelvora::ErrorKind kind) {
  if (kind == kelvora::ErrorKind::TableEnd) chartPoints_.tableEnded();
  // A rebuilt session's errors were shown when they happened.
  if (rebuilding_) return;
  if (savingLog_) logFailed_ = true;
  // Shown once the event that failed has unwound and the engine has unlocked
  // the window; errors that come meanwhile wait for the box before. The end
  // of a progression table is no fault of the program: it is told in plain
  // words, with what the engine did about it.
  const bool tableEnd = kind == kelvora::ErrorKind::TableEnd;
  pendingErrors_.push_back({tableEnd ? kTableEndText : qs(message), tableEnd});
  if (pendingErrors_.size() == 1)
    QMetaObject::invokeMethod(this, &TForm1::showPendingErrors, Qt::QueuedConnection);
}

void TForm1::showPendingErrors() {
  while (!pendingErrors_.empty()) {
    const PendingError& error = pendingErrors_.front();
    QMessageBox box(error.tableEnd ? QMessageBox::Warning : QMessageBox::Critical,
                    QStringLiteral("Kelvora"), error.text, QMessageBox::Ok, this);
    box.exec();
    pendingErrors_.pop_front();
  }
}

void TForm1::undoLastSpin() {
  if (undoWaits()) {
    status_->showReason(kWaitForTheLights);
    return;
  }
  engine_->userClick(engine_->Undo);
}

void TForm1::redoLastSpin() {
  engine_->userClick(engine_->Redo);
}

bool TForm1::saveNumbersLog() {
  savingLog_ = true;
  logChosen_ = false;
  logFailed_ = false;
  const bool clicked = engine_->userClick(engine_->SpeedButton2);
  savingLog_ = false;
  const bool saved = clicked && logChosen_ && !logFailed_;
  if (saved) {
    const int spins = engine_->NumbersList.count();
    const QString file = QFileInfo(qs(engine_->SaveDialog1.fileName)).fileName();
    status_->showNote(spins == 1 ? QStringLiteral("Saved 1 spin to %1").arg(file)
                                 : QStringLiteral("Saved %1 spins to %2").arg(spins).arg(file));
  }
  return saved;
}

void TForm1::startNewSession() {
  // Not from inside a save, whose dialog runs within an event of the engine.
  if (savingLog_) return;
  if (readyForNewSession()) startOver();
}

bool TForm1::readyForNewSession() {
  const int spins = engine_->NumbersList.count();
  if (spins == 0) return true;
  QMessageBox ask(QMessageBox::Question, QStringLiteral("New session"),
                  QStringLiteral("Start a new session? The %1 spins entered so far and the "
                                 "bets on them will be forgotten.\n\nSave the numbers log "
                                 "first?")
                      .arg(spins),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  ask.setObjectName(QStringLiteral("NewSessionQuestion"));
  ask.button(QMessageBox::Save)->setText(QStringLiteral("Save the log\u2026"));
  ask.button(QMessageBox::Discard)->setText(QStringLiteral("Start over"));
  ask.setDefaultButton(QMessageBox::Save);
  ask.setEscapeButton(QMessageBox::Cancel);
  const int answer = ask.exec();
  if (answer == QMessageBox::Cancel) return false;
  return answer != QMessageBox::Save || saveNumbersLog();
}

void TForm1::startOver() {
  const PlayerSettings settings = PlayerSettings::of(*engine_);
  recorder_->endJournal();
  typed_->clear();
  makeEngine();
  if (clock_->onVirtual()) clock_->useLive();
  recorder_->startJournal();
  showEngine();
  settings.applyTo(*engine_, *engine_);
  status_->refresh(*engine_);
}

void TForm1::makeEngine() {
  views_.reset();
  // The old engine goes first, so that its timers leave the scheduler.
  engine_.reset();
  engine_ = std::make_unique<Engine>(*clock_, *recorder_, kelvora::ChangeReports::On);
  // The status labels follow every event instead of a 10 ms timer: counters
  // change only inside events, so the window shows the same without waking
  // 100 times a second.
  engine_->setStatusRefresh(kelvora::StatusRefresh::AfterEachEvent);
  engine_->setFileSystem(recorder_->fileSystem());
  chartPoints_.clear();
  if (chart_) chart_->refresh();
  if (statistics_) statistics_->follow(engine_->NumbersList);
}

void TForm1::showEngine() {
  createViews();
  // Above the new views, as they were above the old ones.
  raiseOwnParts();
  setTabCycle();
  tableFocus_->setFocus();
  followUndoOffer();
  fitClientArea();
  status_->refresh(*engine_);
  typed_->showWaiting(engine_->typedWaiting());
  // A resumed session said what it reached when it was played.
  stopLossTold_ = takeProfitTold_ = 0;
  followGoals(false);
}

std::string TForm1::journalPath() const {
  return recorder_->path();
}

void TForm1::notice(const QString& text) {
  if (noticeShower_) {
    noticeShower_(text);
    return;
  }
  showBoxLater(QMessageBox::Warning, text, QStringLiteral("JournalNotice"));
}

void TForm1::showBoxLater(int icon, const QString& text, const QString& name) {
  // Once the window is up and the event under way has unwound.
  QMetaObject::invokeMethod(
      this,
      [this, icon, text, name] {
        QMessageBox box(static_cast<QMessageBox::Icon>(icon), QStringLiteral("Kelvora"), text,
                        QMessageBox::Ok, this);
        box.setObjectName(name);
        box.exec();
      },
      Qt::QueuedConnection);
}

void TForm1::inputTaken(const kelvora::UserInput& input, int64_t) {
  chartPoints_.inputTaken(input.control == &engine_->Redo);
}

void TForm1::beginSession() {
  const session::Recorder::Hold hold(*recorder_);
  const std::string folder = session::sessionsFolder();
  recorder_->keepSessionsIn(folder);
  const std::vector<std::string> journals = session::journalsIn(folder);
  journalsFound_ = !journals.empty();
  std::optional<session::Resume> last =
      session::Resume::find(journals, [this](const std::string& text) { notice(qs(text)); });
  if (last)
    offerResume(*last);
  else
    recorder_->startJournal();
}

void TForm1::offerResume(session::Resume& last) {
  // Played on virtual time into a fresh engine with no views.
  typed_->clear();
  rebuilding_ = true;
  last.play(*clock_, *recorder_, [this]() -> Engine& {
    makeEngine();
    return *engine_;
  });
  rebuilding_ = false;
  const int spins = engine_->NumbersList.count();

  const QString when = QDateTime::fromMSecsSinceEpoch(last.startMs())
                           .toLocalTime()
                           .toString(QStringLiteral("d MMMM yyyy, HH:mm"));
  bool resume = false;
  if (!last.problem().empty()) {
    notice(QStringLiteral("The session of %1 cannot be resumed: its journal %2 does not fit this "
                          "program (%3). It is left as it is.")
               .arg(when, qs(last.path()), qs(last.problem())));
  } else if (spins > 0) {
    const QString question =
        QStringLiteral("Resume the session of %1 (%2 spins)?").arg(when).arg(spins);
    // "New session" asks, as the menu's does, whether to save the log first;
    // a cancel there comes back to the question.
    do {
      if (resumeAnswer_) {
        resume = resumeAnswer_(question);
      } else {
        QMessageBox ask(QMessageBox::Question, programTitle(), question, QMessageBox::NoButton,
                        this);
        ask.setObjectName(QStringLiteral("ResumeQuestion"));
        QPushButton* yes = ask.addButton(QStringLiteral("Resume"), QMessageBox::AcceptRole);
        ask.addButton(QStringLiteral("New session"), QMessageBox::RejectRole);
        ask.setDefaultButton(yes);
        ask.exec();
        resume = ask.clickedButton() == yes;
      }
    } while (!resume && !readyForNewSession());
  }

  if (!resume) {
    // The old session ends (so it is not offered again); the new one starts
    // as "New session" does, keeping the settings of the old one.
    startOver();
    return;
  }
  // The views wait for the end of what was under way.
  rebuilding_ = true;
  last.goOn(*clock_, *recorder_);
  rebuilding_ = false;
  showEngine();
  resumed_ = true;
}

void TForm1::showSessionChart() {
  if (!chart_) {
    chart_ = new SessionChart(this);
    chart_->setPoints(&chartPoints_.points());
  }
  chart_->show();
  chart_->raise();
}

void TForm1::showStatistics() {
  if (!statistics_) statistics_ = new StatisticsWindow(this);
  statistics_->follow(engine_->NumbersList);
  statistics_->show();
  statistics_->raise();
}

void TForm1::showStatisticsOfALog() {
  std::optional<std::string> path;
  if (logChooser_) {
    path = logChooser_();
  } else {
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Statistics of a log"), saveDialog_.folder(),
        QStringLiteral("Numbers logs (*.txt *.csv);;All files (*)"));
    if (!chosen.isEmpty()) path = QFile::encodeName(chosen).toStdString();
  }
  if (!path || path->empty()) return;
  const QString name = QFileInfo(QFile::decodeName(path->c_str())).fileName();
  auto refuse = [this](const QString& what, const char* reason) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Statistics of a log"), what,
                    QMessageBox::Ok, this);
    box.setInformativeText(QString::fromUtf8(reason));
    box.exec();
  };
  std::vector<uint8_t> spins;
  try {
    // As kelvora-replay reads a numbers log, with the same bound.
    spins = session::spinsOf(session::parseScript(
        session::readScriptFile(*path, kelvora::standardFileSystem()), *engine_));
  } catch (const session::CannotRead& e) {
    refuse(QStringLiteral("%1 cannot be read.").arg(name), e.what());
    return;
  } catch (const session::ScriptError& e) {
    refuse(QStringLiteral("%1 is not a numbers log.").arg(name), e.what());
    return;
  }
  auto* window = new StatisticsWindow(this, name, kelvora::stats::SpinCounts(spins));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  window->raise();
}

void TForm1::showTableMoney() {
  // Not from inside a save, whose dialog runs within an event of the engine.
  if (savingLog_) return;
  TableMoneyDialog dialog(
      tableMoneyOf(*engine_),
      [this](const TableMoneyDialog::Values& values) {
        return tableMoneyRefusal(*engine_, values);
      },
      this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (const std::optional<TableMoneyDialog::Values> values = dialog.values())
    enterTableMoney(*engine_, *engine_, *values);
}

void TForm1::followGoals(bool tell) {
  const Goal goal = goalReached(*engine_);
  int* told = goal == Goal::StopLoss     ? &stopLossTold_
              : goal == Goal::TakeProfit ? &takeProfitTold_
                                         : nullptr;
  const int value =
      goal == Goal::StopLoss ? engine_->Stop_Loss.value() : engine_->Take_Profit.value();
  if (!told || *told == value) return;
  *told = value;
  if (!tell) return;
  showBoxLater(QMessageBox::Information, goalText(*engine_, goal), QStringLiteral("GoalReached"));
}

void TForm1::showRisk() {
  if (!risk_) risk_ = new RiskWindow(this);
  startRiskEstimate(*risk_, *engine_, riskRequestOf(*engine_, scheduler_.nowMs()));
  risk_->show();
  risk_->raise();
}

void TForm1::resetSettings() {
  // The settings take no change while the lights run.
  if (engine_->inputLocked()) {
    status_->showReason(kWaitForTheLights);
    return;
  }
  PlayerSettings().applyTo(*engine_, *engine_);
}

void TForm1::setAlwaysOnTop(bool onTop) {
  onTopAction_->setChecked(onTop);
  if (remembered_) remembered_->setOnTop(onTop);
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) show();  // a change of the flags hides the window
}

void TForm1::keepSettingsIn(std::unique_ptr<QSettings> store) {
  const session::Recorder::Hold hold(*recorder_);
  auto remembered = std::make_unique<Remembered>(std::move(store));
  // As the player's own changes, so a session's journal keeps them; a
  // resumed session keeps the settings it had.
  if (!resumed_) remembered->settings().applyTo(*engine_, *engine_);
  saveDialog_.setLastFolder(remembered->saveFolder());
  // A first start (nothing remembered, no session kept before) says how to begin.
  if (!resumed_ && !journalsFound_ && remembered->empty())
    status_->showHint(
        QStringLiteral("Click the number that fell, or type it and press Enter "
                       "\u00b7 F1 help"));
  remembered_ = std::move(remembered);
  storeSettings();  // what the controls refused is stored as it is
  setAlwaysOnTop(remembered_->onTop());
  // Only onto a screen that is still there.
  if (const std::optional<QPoint> place = remembered_->place();
      place && QGuiApplication::screenAt(*place + kTitleGrip))
    move(*place);
}

void TForm1::paintEvent(QPaintEvent*) {
  // The carbon weave of the background picture goes on where the picture
  // ends (below it, under the sequential settings): one 24 px repeat of it,
  // from a corner of the picture that nothing else covers, tiled from the
  // window's corner as the picture tiles it.
  if (carbon_.isNull())
    carbon_ = artwork_->picture(QStringLiteral("background")).copy(0, 216, 24, 24);
  QPainter painter(this);
  painter.drawTiledPixmap(rect(), carbon_);
  // The frame is flushed to the screen as soon as it is painted, before the
  // event loop turns again.
  if (!painted_) {
    painted_ = true;
    QMetaObject::invokeMethod(this, &TForm1::afterFirstFrame, Qt::QueuedConnection);
  }
}

void TForm1::afterFirstFrame() {
  if (views_) views_->createCells();
  recorder_->flush();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (remembered_) remembered_->setPlace(pos());
  QWidget::closeEvent(event);
}

void TForm1::showAbout() {
  QMessageBox box(
      QMessageBox::NoIcon, QStringLiteral("About Kelvora"),
      guide() + "\n\n" + QString::fromStdString(kelvora::session::legalNotice()).trimmed(),
      QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("About"));
  box.setTextFormat(Qt::PlainText);
  // The wheel of the logo, from the header of the background.
  box.setIconPixmap(artwork_->picture(QStringLiteral("background")).copy(8, 8, 28, 28));
  box.exec();
}

TypedNumber::Outcome TForm1::enterTyped(int number) {
  if (number >= kelvora::kNumbers) {
    status_->showReason(QStringLiteral("No number %1 on the wheel").arg(number));
    return TypedNumber::Outcome::NoSuchNumber;
  }
  // While the lights run the number waits its turn in the engine, which
  // journals it before it is shown as waiting.
  switch (engine_->userTypeNumber(number)) {
    case kelvora::TypedEntry::Entered:
      return TypedNumber::Outcome::Entered;
    case kelvora::TypedEntry::Waits:
      status_->showReason(QStringLiteral("%1 waits for the lights to finish").arg(number));
      return TypedNumber::Outcome::Waits;
    case kelvora::TypedEntry::Refused:
      break;
  }
  tellWhyNoClick(number);
  return TypedNumber::Outcome::CellTakesNoClick;
}

void TForm1::tellWhyNoClick(int number) {
  // Cells are hidden while the lights run, and after an undo the undone
  // number's cell until the next run.
  if (!engine_->inputLocked())
    status_->showReason(QStringLiteral("%1 was taken back: enter the right number").arg(number));
  else if (heldBackMisses(*engine_) > 0)  // nothing is lit: no lights to wait for
    status_->showReason(QStringLiteral("Wait for the draw to finish: Safe Level holds it back"));
  else
    status_->showReason(kWaitForTheLights);
}

void TForm1::mousePressEvent(QMouseEvent* event) {
  // A hidden cell's button takes no click, and the pictures beneath let it
  // fall through: a click that reaches the window over a cell was refused.
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    for (int n = 0; n < kelvora::kNumbers; ++n) {
      const kelvora::PushButton& cell = *engine_->flatButton(n);
      const kelvora::Bounds& b = cell.bounds();
      if (!cell.visible() && QRect(b.left, b.top, b.width, b.height).contains(at)) {
        tellWhyNoClick(n);
        break;
      }
    }
  }
  QWidget::mousePressEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Keys come here from the form itself or from a child that left them.
  if (takeKey(*event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A drop-down list would take a digit as the start of an item's name.
  if (event->type() == QEvent::KeyPress && takeKey(*static_cast<QKeyEvent*>(event))) return true;
  return QWidget::eventFilter(watched, event);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  // From the Menu key: where Shift+F10 opens it.
  if (event->reason() == QContextMenuEvent::Keyboard)
    showMenuBelowButton();
  else
    menu_->exec(event->globalPos());
}

std::optional<std::string> TForm1::chooseSaveFile(kelvora::SaveDialog& dialog) {
  const std::optional<std::string> chosen = saveDialog_.choose(dialog, scheduler_.nowMs(), this);
  const bool taken = chosen && !chosen->empty();
  if (taken && remembered_) remembered_->setSaveFolder(saveDialog_.lastFolder());
  if (savingLog_) logChosen_ = taken;
  return chosen;
}
