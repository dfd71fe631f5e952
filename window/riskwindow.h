// SPDX-License-Identifier: GPL-3.0-or-later
// "Risk…": a window of its own beside the table that estimates, for the
// player's settings as they stand, how sessions on a fair wheel end (the
// take-profit reached, ruin, the stop-loss), how long they last and what
// bankroll they need, each figure with its 95% interval. The estimate runs
// on a thread of its own, so the table plays on meanwhile; the window shows
// how far it has come, takes a Cancel, and says how many sessions the
// figures it shows were played on.
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QLabel;
class QProgressBar;
class QPushButton;
class QGridLayout;
class QTimer;
QT_END_NAMESPACE

class RiskWindow : public QWidget {
 public:
  // One figure as the window shows it, already in words.
  struct Figure {
    QString name;      // "Reaching the take-profit"
    QString value;     // "25.3%"
    QString interval;  // "24.4% to 26.2%", empty where there is none
    QString tip;       // what the figure means
  };
  // What an estimate came to: its figures, and how many sessions they rest
  // on (fewer than asked when it was cancelled).
  struct Outcome {
    std::vector<Figure> figures;
    uint64_t sessions = 0;
    bool cancelled = false;
    QString failure;  // why no figures came, if none did
  };
  // How far an estimate has come, written by its thread, read by the window.
  struct Progress {
    std::atomic<uint64_t> done{0};
    std::atomic<bool> stop{false};
  };
  // Runs on the estimate's thread: plays up to `total` sessions, counting
  // them in `progress.done`, and gives up early once `progress.stop` is set.
  using Estimate = std::function<Outcome(Progress& progress)>;

  explicit RiskWindow(QWidget* parent);
  // Stops an estimate under way and waits for its thread.
  ~RiskWindow() override;
  RiskWindow(const RiskWindow&) = delete;
  RiskWindow& operator=(const RiskWindow&) = delete;

  // Starts `estimate` of `total` sessions for the settings described by
  // `settings`, in place of one under way (which is cancelled).
  void start(const QString& settings, uint64_t total, Estimate estimate);
  // Asks the estimate under way to stop: the window then shows the figures
  // of the sessions it played.
  void cancel();

  bool running() const { return worker_ != nullptr && !finished_; }
  // The sessions the estimate under way (or the last) has played so far.
  uint64_t played() const;
  // The figures shown and the line that says what they rest on (tests).
  const Outcome& outcome() const { return shown_; }
  QString summary() const;

 private:
  struct Worker;
  // Follows the estimate's thread: the bar while it runs, the figures once done.
  void follow();
  void showOutcome(const Outcome& outcome);
  void stopWorker();

  QLabel* settings_;
  QProgressBar* bar_;
  QLabel* played_;
  QPushButton* cancel_;
  QWidget* figures_;
  QGridLayout* grid_;
  QLabel* note_;
  QTimer* poll_;
  std::unique_ptr<Worker> worker_;
  bool finished_ = false;
  uint64_t total_ = 0;
  Outcome shown_;
};

namespace kelvora {
class Engine;
namespace session {
struct RiskEstimate;
struct RiskRequest;
}  // namespace session
}  // namespace kelvora

// The sessions the window plays for an estimate, and their most spins.
inline constexpr uint64_t kRiskSessions = 10'000;
inline constexpr int64_t kRiskSpins = 10'000;
// The estimate of the settings of `engine` as they stand, asked at `nowMs`.
kelvora::session::RiskRequest riskRequestOf(const kelvora::Engine& engine, int64_t nowMs);
// The figures of an estimate of `request`, in the window's words.
RiskWindow::Outcome riskOutcome(const kelvora::session::RiskEstimate& estimate,
                                const kelvora::session::RiskRequest& request);
// Starts `request` in `window`, described as the settings of `engine`.
void startRiskEstimate(RiskWindow& window, const kelvora::Engine& engine,
                       const kelvora::session::RiskRequest& request);
