// SPDX-License-Identifier: GPL-3.0-or-later
// Module Unit1: the one window of the program, `Form1` of class TForm1.
//
// The form draws the controls of the engine's model that lie in its visible
// area (and the sequential settings below it while that mode is chosen),
// turns the user's input into the engine's user events, keeps every widget in
// step with the model, shows the errors that reach the event loop and the
// save dialog of the numbers log. Beside the model it shows the session's
// status line, takes numbers from the keyboard and offers its commands on
// keys and in a context menu. Every decision stays in the engine.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/host.h"
#include "window/chartpoints.h"
#include "window/logsavedialog.h"
#include "window/typednumber.h"

QT_BEGIN_NAMESPACE
class QAction;
class QApplication;
class QMenu;
class QSettings;
QT_END_NAMESPACE

namespace kelvora {
class Engine;
class Scheduler;
namespace session {
class HandoverScheduler;
class Recorder;
class Resume;
}  // namespace session
}  // namespace kelvora

class Artwork;
class FocusFrame;
class FormViews;
class MenuButton;
class Remembered;
class RiskWindow;
class StatisticsWindow;
class StatusLine;
class TableFocus;

class TForm1 : public QWidget, private kelvora::EngineHost {
  Q_OBJECT

 public:
  // Creates the model on `scheduler` (a QtScheduler in the program, virtual
  // time in tests), which must outlive the form, and cuts the window to the
  // visible area. The form is not shown yet.
  explicit TForm1(kelvora::Scheduler& scheduler, QWidget* parent = nullptr);
  ~TForm1() override;

  // The look every window of the program shares (widget style, font, dark
  // colours, the logo); call once after the application object exists.
  static void prepareApplication(QApplication& app);

  // The model of the session under way; a new session replaces it. The form
  // reads it through const and enters the user's input through EngineInput;
  // the writable one is for tests that set a state straight into the model.
  kelvora::Engine& engine() { return *engine_; }
  const kelvora::Engine& engine() const { return *engine_; }

  // The save dialog of the numbers log: the chooser given to setFileChooser,
  // else a modal Qt save-file dialog, offered in a folder that is there.
  std::optional<std::string> chooseSaveFile(kelvora::SaveDialog& dialog) override;
  using FileChooser = LogSaveDialog::Chooser;
  // Answers the save dialog without showing it (tests); an empty one puts
  // the Qt dialog back.
  void setFileChooser(FileChooser chooser) { saveDialog_.setChooser(std::move(chooser)); }

  // The window's commands, on keys and in the context menu.
  // Ctrl+Z: takes back the last spin while the undo is offered; while the
  // lights run it says to wait.
  void undoLastSpin();
  // Ctrl+Shift+Z, Ctrl+Y: brings back the spin just taken back.
  void redoLastSpin();
  // Ctrl+S: saves the numbers log through the save dialog; true if written.
  bool saveNumbersLog();
  // Starts over as the program starts, keeping the player's settings; when
  // spins were entered, asks first and offers to save the numbers log.
  void startNewSession();
  // F1: the version, a short guide and where the README is.
  void showAbout();
  // "Session chart…": the net result and Balance_Amount over the spins of the
  // session, in a small window of its own that follows every spin.
  void showSessionChart();
  // "Statistics…" (F3): the wheel's figures of the session, following each spin.
  void showStatistics();
  // "Statistics of a log…": the same figures of a saved numbers log or a
  // published permanence, chosen in an open-file dialog and read as
  // kelvora-replay reads it, in a window of its own; a file that is not one
  // is refused in a message box with the reader's reason and line.
  void showStatisticsOfALog();
  // Answers the open-file dialog of showStatisticsOfALog without showing it
  // (tests): the path chosen, or nothing (cancelled). An empty one puts the
  // Qt dialog back.
  using LogChooser = std::function<std::optional<std::string>()>;
  void setLogChooser(LogChooser chooser) { logChooser_ = std::move(chooser); }
  // "Table and bankroll…": the player's money and the table's limit, entered
  // as the player's own changes once the dialog takes them.
  void showTableMoney();
  // "Risk…": how sessions with the settings as they stand end on a fair
  // wheel, estimated in a window of its own while the table plays on.
  void showRisk();

  // Starts keeping the session in a journal (see session/journal.h). When the
  // newest earlier session has spins and was not ended with "New session",
  // first asks whether to resume it; Resume plays its journal through the
  // engine on virtual time, with no lighting shown, and goes on with it.
  void beginSession();
  // Answers the resume question without showing it (tests): true resumes.
  using ResumeAnswer = std::function<bool(const QString& question)>;
  void setResumeAnswer(ResumeAnswer answer) { resumeAnswer_ = std::move(answer); }
  // Shows what the player must know about the journal (it cannot be kept,
  // the old one cannot be resumed); tests take the text instead.
  using NoticeShower = std::function<void(const QString& text)>;
  void setNoticeShower(NoticeShower shower) { noticeShower_ = std::move(shower); }
  // The journal being written, or empty when the session is not being kept.
  std::string journalPath() const;

  // Puts the player's settings back to the values the program starts with.
  void resetSettings();
  void setAlwaysOnTop(bool onTop);

  // Remembers the player's settings, the window's place, "Always on top" and
  // the folder of the last save in `store` from now on, starting from what it
  // holds (the program's QSettings; a scratch one in tests).
  // Called after beginSession: the remembered settings are applied to a new
  // session (and kept in its journal), never over a resumed one.
  void keepSettingsIn(std::unique_ptr<QSettings> store);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // EngineHost, told through the recorder once it has kept what it keeps:
  // the views follow the model; errors wait for the event to unwind; the
  // status line follows every event.
  void controlChanged(const kelvora::Control& control, kelvora::Property property) override;
  void errorReported(const std::string& message, kelvora::ErrorKind kind) override;
  void eventDone() override;
  void inputTaken(const kelvora::UserInput& input, int64_t nowMs) override;

  void createCommands();
  // The undo and redo commands follow the engine's offers; the undo says why it waits.
  void followUndoOffer();
  // The undo is offered but waits for the lights to finish.
  bool undoWaits() const;
  // A key for the window rather than the widget it came to: a number typed,
  // Ctrl+Z while the undo waits.
  bool takeKey(const QKeyEvent& key);
  // The views of the engine as it stands, wired to the form.
  void createViews();
  // The table's stop in the Tab cycle, the menu's button and the focus frame.
  void createFocus();
  // The window's own parts above the views.
  void raiseOwnParts();
  void setTabCycle();
  // Gives the focus back to the table, dropping a change begun in a field
  // and not made.
  void focusTable();
  void showMenuBelowButton();
  // The visible area, and below it the sequential settings while they are shown.
  void fitClientArea();
  // Remembers the player's settings when they changed.
  void storeSettings();
  void showPendingErrors();
  // The Betting System's tool tip for the game mode chosen.
  void explainBettingSystem();
  TypedNumber::Outcome enterTyped(int number);
  // Why the cell of `number` takes no click now, in the status line.
  void tellWhyNoClick(int number);
  // A fresh engine with the player's settings, and fresh views of it.
  void startOver();
  // A fresh engine on the form's clock, with no views yet.
  void makeEngine();
  // Views of the engine as it stands, and the window's own parts put in step.
  void showEngine();
  // Once the first frame is on the screen: what the start left for later.
  void afterFirstFrame();
  // When spins were entered: asks whether to end the session, offering to
  // save the numbers log first; false if the player cancels (or cancels the save).
  bool readyForNewSession();
  // Plays the last session back and asks whether to resume it; if not, it
  // is ended and a new one begun.
  void offerResume(kelvora::session::Resume& last);
  void notice(const QString& text);
  // A message box (of QMessageBox::Icon `icon`, named `name`) between events.
  void showBoxLater(int icon, const QString& text, const QString& name);
  // A stop-loss or take-profit just reached is said once, in a box over the
  // table (with `tell`; else only noted as said).
  void followGoals(bool tell);

  kelvora::Scheduler& scheduler_;
  // The engine's time: the live scheduler, or virtual time while a session is rebuilt.
  std::unique_ptr<kelvora::session::HandoverScheduler> clock_;
  // The engine's host, which keeps the session in its journal and tells the form.
  std::unique_ptr<kelvora::session::Recorder> recorder_;
  std::unique_ptr<Artwork> artwork_;
  std::unique_ptr<kelvora::Engine> engine_;
  // Declared after the engine, so that the views, which draw its controls, go first.
  std::unique_ptr<FormViews> views_;

  // The window's own widgets and commands, children of the form.
  StatusLine* status_ = nullptr;
  TypedNumber* typed_ = nullptr;
  TableFocus* tableFocus_ = nullptr;
  MenuButton* menuButton_ = nullptr;
  FocusFrame* focusFrame_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* onTopAction_ = nullptr;
  QMenu* menu_ = nullptr;

  LogSaveDialog saveDialog_;
  // What the next start is to find; none until keepSettingsIn.
  std::unique_ptr<Remembered> remembered_;
  QPixmap carbon_;  // one repeat of the background's weave
  QString bettingSystemTip_;
  struct PendingError {
    QString text;
    bool tableEnd = false;
  };
  std::deque<PendingError> pendingErrors_;
  // While saveNumbersLog runs: whether a file was chosen, whether writing failed.
  bool savingLog_ = false;
  bool logChosen_ = false;
  bool logFailed_ = false;

  // The session chart's points and its window; the statistics window.
  ChartPoints chartPoints_;
  SessionChart* chart_ = nullptr;
  StatisticsWindow* statistics_ = nullptr;
  RiskWindow* risk_ = nullptr;
  // The stop-loss and take-profit last said reached, so that each is said
  // once (0: none yet); a new value is a new goal.
  int stopLossTold_ = 0;
  int takeProfitTold_ = 0;
  // While a session is rebuilt: the views, the status line and errors wait.
  bool rebuilding_ = false;
  // The session under way was resumed from its journal.
  bool resumed_ = false;
  // beginSession found journals of earlier sessions.
  bool journalsFound_ = false;
  bool painted_ = false;
  ResumeAnswer resumeAnswer_;
  NoticeShower noticeShower_;
  LogChooser logChooser_;
};
