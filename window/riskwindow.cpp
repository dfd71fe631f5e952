// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/riskwindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <mutex>
#include <thread>

#include "window/money.h"
#include "window/presentation.h"

namespace {

// How often the window looks at the estimate's thread: often enough for the
// bar to move smoothly, rarely enough to cost the table nothing.
constexpr int kPollMs = 50;

// The grey of the note, which the intervals take over through the note's palette.
const QColor kQuiet(170, 170, 170);

}  // namespace

// The estimate's thread and what it hands back. The outcome is written once,
// under the lock, when the estimate returns.
struct RiskWindow::Worker {
  // Atomic and outside the lock, so the window can read the count and set the stop flag while
  // sessions are being played.
  Progress progress;
  std::mutex lock;
  bool done = false;
  Outcome outcome;
  std::thread thread;

  // The thread is started in the body, not in the initialiser list, so that all the members it
  // uses already exist.
  explicit Worker(Estimate estimate) {
    thread = std::thread([this, estimate = std::move(estimate)] {
      // Filled without the lock, so that follow() does not have to wait for an estimate under way;
      // the lock is held just for the move below.
      Outcome result;
      try {
        result = estimate(progress);
      } catch (const std::exception& e) {
        // An exception leaving the thread's function would end the whole program. As a failure
        // text it reaches showOutcome instead.
        result.failure = QString::fromStdString(e.what());
      }
      const std::scoped_lock hold(lock);
      outcome = std::move(result);
      done = true;
    });
  }
  // The flag must be set before the join, or the wait would last for the whole estimate. The join
  // is needed because destroying a thread that is still joinable ends the program.
  ~Worker() {
    progress.stop = true;
    thread.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
};

// figures_ has to be created before grid_, which is installed on it as its layout; the order of
// the members in the class ensures that. The widgets belong to their Qt parents, so the plain
// pointers need no deleting.
RiskWindow::RiskWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool),
      settings_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      played_(new QLabel(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      figures_(new QWidget(this)),
      grid_(new QGridLayout(figures_)),
      note_(new QLabel(this)),
      poll_(new QTimer(this)) {
  setObjectName(QStringLiteral("RiskWindow"));
  setWindowTitle(QStringLiteral("Risk of the settings"));
  setAccessibleName(windowTitle());
  setFont(arial(11));
  settings_->setObjectName(QStringLiteral("RiskSettings"));
  settings_->setWordWrap(true);
  bar_->setObjectName(QStringLiteral("RiskProgress"));
  bar_->setTextVisible(false);
  played_->setObjectName(QStringLiteral("RiskPlayed"));
  cancel_->setObjectName(QStringLiteral("RiskCancel"));
  figures_->setObjectName(QStringLiteral("RiskFigures"));
  grid_->setContentsMargins(0, 4, 0, 4);
  grid_->setHorizontalSpacing(14);
  grid_->setVerticalSpacing(3);
  note_->setObjectName(QStringLiteral("RiskNote"));
  note_->setWordWrap(true);
  QPalette quiet = note_->palette();
  quiet.setColor(QPalette::WindowText, kQuiet);
  note_->setPalette(quiet);
  note_->setFont(arial(10));

  auto* run = new QHBoxLayout;
  run->addWidget(bar_, 1);
  run->addWidget(cancel_);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(12, 10, 12, 10);
  page->addWidget(settings_);
  page->addLayout(run);
  page->addWidget(played_);
  page->addWidget(figures_);
  page->addWidget(note_);
  page->addStretch(1);

  connect(cancel_, &QPushButton::clicked, this, &RiskWindow::cancel);
  poll_->setInterval(kPollMs);
  connect(poll_, &QTimer::timeout, this, &RiskWindow::follow);
  setMinimumWidth(420);
}

// Defined here because Worker is complete only in this file. Destroying worker_ stops the thread
// and waits for it.
RiskWindow::~RiskWindow() = default;

// The earlier worker is gone before the state is reset, so its outcome cannot appear under the new
// settings. That wait holds up the caller until the old estimate notices the stop flag.
void RiskWindow::start(const QString& settings, uint64_t total, Estimate estimate) {
  stopWorker();
  total_ = total;
  finished_ = false;
  settings_->setText(settings);
  // A fixed scale of thousandths, because the bar takes int values while the total is a 64-bit
  // count.
  bar_->setRange(0, 1000);
  bar_->setValue(0);
  bar_->show();
  cancel_->setEnabled(true);
  cancel_->show();
  // An empty outcome clears the old rows and the note but leaves the played line alone; that is
  // set next.
  showOutcome({});
  played_->setText(QStringLiteral("Playing %1 sessions on a fair wheel\u2026")
                       .arg(money(static_cast<int64_t>(total))));
  worker_ = std::make_unique<Worker>(std::move(estimate));
  poll_->start();
  adjustSize();
}

// Just raises the flag. The worker and the polling carry on, so that follow() still collects the
// figures of the sessions played.
void RiskWindow::cancel() {
  if (!running()) return;
  worker_->progress.stop = true;
  cancel_->setEnabled(false);
  played_->setText(QStringLiteral("Stopping\u2026"));
}

void RiskWindow::stopWorker() {
  poll_->stop();
  worker_.reset();  // stops the thread and waits for it
}

void RiskWindow::follow() {
  if (!worker_) return;
  {
    const std::scoped_lock hold(worker_->lock);
    if (worker_->done) {
      // The worker is kept after it has finished, so that played() can still report its count;
      // running() turns false through this flag.
      finished_ = true;
      poll_->stop();
      bar_->hide();
      cancel_->hide();
      showOutcome(worker_->outcome);
      adjustSize();  // grown to the figures' rows, in place of the bar
      return;
    }
  }
  const uint64_t done = worker_->progress.done.load();
  // Multiplied before dividing, as whole numbers would otherwise give 0 until the end: 2500 of
  // 10000 gives 250. The smaller of the two counts keeps the bar within 1000, and a total of 0 is
  // skipped to avoid dividing by it.
  if (total_ > 0)
    bar_->setValue(static_cast<int>(std::min<uint64_t>(done, total_) * 1000 / total_));
  // Once a stop is asked for, the "Stopping" text must not be overwritten at the next poll.
  if (!worker_->progress.stop)
    played_->setText(QStringLiteral("%1 of %2 sessions played\u2026")
                         .arg(money(static_cast<int64_t>(done)))
                         .arg(money(static_cast<int64_t>(total_))));
}

uint64_t RiskWindow::played() const {
  return worker_ ? worker_->progress.done.load() : 0;
}

QString RiskWindow::summary() const {
  return played_->text();
}

void RiskWindow::showOutcome(const Outcome& outcome) {
  shown_ = outcome;
  // takeAt hands over the layout item without deleting it or its label, so both are deleted here.
  while (QLayoutItem* item = grid_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  note_->clear();
  if (!outcome.failure.isEmpty()) {
    played_->setText(QStringLiteral("No estimate: %1").arg(outcome.failure));
    return;
  }
  if (outcome.figures.empty()) return;
  const QString sessions = money(static_cast<int64_t>(outcome.sessions));
  played_->setText(
      outcome.cancelled
          ? QStringLiteral("Cancelled: the figures rest on the %1 sessions played").arg(sessions)
      : outcome.sessions == 1 ? QStringLiteral("Played 1 session on a fair wheel")
                              : QStringLiteral("Played %1 sessions on a fair wheel").arg(sessions));
  int row = 0;
  QFont bold = font();
  bold.setBold(true);
  for (const Figure& f : outcome.figures) {
    auto* name = new QLabel(f.name, figures_);
    auto* value = new QLabel(f.value, figures_);
    auto* interval = new QLabel(f.interval, figures_);
    value->setFont(bold);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {name, value, interval}) label->setToolTip(f.tip);
    // The value's label names its figure too, so that it makes sense when read out alone.
    value->setAccessibleName(f.name + QStringLiteral(" ") + f.value);
    interval->setPalette(note_->palette());
    grid_->addWidget(name, row, 0);
    grid_->addWidget(value, row, 1);
    grid_->addWidget(interval, row, 2);
    // Shown now, not when the event loop next turns, so that the window's size fits them.
    for (QLabel* label : {name, value, interval}) label->show();
    ++row;
  }
  // The interval column takes the spare width, which keeps names and values close together.
  grid_->setColumnStretch(2, 1);
  note_->setText(
      QStringLiteral("Each range \u201c\u2026 to \u2026\u201d: where the true figure lies "
                     "with 95% confidence, from the sessions played."));
}
