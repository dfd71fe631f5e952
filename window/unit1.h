// Module Unit1: the one window of the program, `Form1` of class TForm1.
//
// The form draws the controls of the engine's model that lie in its visible
// area, turns the user's input into the engine's user events, keeps every
// widget in step with the model, shows the errors that reach the event loop
// and the save dialog of the numbers log. Every decision stays in the engine.
#pragma once

#include <QString>
#include <QWidget>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "controls.h"

QT_BEGIN_NAMESPACE
class QApplication;
QT_END_NAMESPACE

namespace kelvora {
class Engine;
class Scheduler;
struct SaveDialog;
}  // namespace kelvora

class Artwork;
class ControlView;

class TForm1 : public QWidget, private kelvora::ControlObserver {
  Q_OBJECT

 public:
  // Creates the model on `scheduler` (a QtScheduler in the program, virtual
  // time in tests), which must outlive the form, and cuts the window to the
  // visible area. The form is not shown yet.
  explicit TForm1(kelvora::Scheduler& scheduler, QWidget* parent = nullptr);
  ~TForm1() override;

  // The look every window of the program shares (widget style); call once
  // after the application object exists.
  static void prepareApplication(QApplication& app);

  kelvora::Engine& engine() const { return *engine_; }

  // The save dialog of the numbers log: a modal Qt save-file dialog.
  std::optional<std::string> chooseSaveFile(kelvora::SaveDialog& dialog);

 private:
  void controlChanged(kelvora::Control& control, kelvora::Property property) override;

  void createViews();
  // `number` is the number of a member of the table, otherwise -1.
  void createView(kelvora::Control& control, int number);
  void setTabCycle();
  void reportError(const std::string& message);
  void showPendingErrors();

  std::unique_ptr<kelvora::Engine> engine_;
  std::unique_ptr<Artwork> artwork_;
  std::unordered_map<const kelvora::Control*, ControlView*> views_;  // the views are children
  std::deque<QString> pendingErrors_;
};
