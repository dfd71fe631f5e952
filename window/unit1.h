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

#include "engine/host.h"

QT_BEGIN_NAMESPACE
class QApplication;
QT_END_NAMESPACE

namespace kelvora {
class Engine;
class Scheduler;
}  // namespace kelvora

class Artwork;
class ControlView;
struct Presentation;

class TForm1 : public QWidget, private kelvora::EngineHost {
  Q_OBJECT

 public:
  // Creates the model on `scheduler` (a QtScheduler in the program, virtual
  // time in tests) and cuts the window to the visible area. The form is not
  // shown yet.
  explicit TForm1(kelvora::Scheduler& scheduler, QWidget* parent = nullptr);
  ~TForm1() override;

  // The look every window of the program shares (widget style); call once
  // after the application object exists.
  static void prepareApplication(QApplication& app);

  kelvora::Engine& engine() { return *engine_; }
  const kelvora::Engine& engine() const { return *engine_; }

  // The save dialog of the numbers log: a modal Qt save-file dialog.
  std::optional<std::string> chooseSaveFile(kelvora::SaveDialog& dialog) override;

 private:
  // EngineHost: the views follow the model; errors wait for the event to unwind.
  void controlChanged(const kelvora::Control& control, kelvora::Property property) override;
  void errorReported(const std::string& message, kelvora::ErrorKind kind) override;

  void createViews();
  void createView(kelvora::Control& control, const Presentation& look);
  void setTabCycle();
  void showPendingErrors();

  std::unique_ptr<Artwork> artwork_;
  std::unique_ptr<kelvora::Engine> engine_;
  // Declared after the engine, so that the views, which draw its controls, go first.
  std::unordered_map<const kelvora::Control*, std::unique_ptr<ControlView>> views_;
  std::deque<QString> pendingErrors_;
};
