// SPDX-License-Identifier: GPL-3.0-or-later
// "Statistics…": a window of its own beside the table that follows the
// session after every spin: the verdict at the top, the numbers laid out as
// on the table and in wheel order, each coloured by how far its hits are
// from a fair wheel's (red above, blue below, in standard deviations), the
// groups and sectors, the runs, the sleepers and the tests. The figures are
// the statistics library's, those `kelvora-replay --stats` prints. "Statistics
// of a log…" shows a saved numbers log or a permanence in a window of the
// same kind. The window takes any size: what does not fit scrolls.
#pragma once

#include <QWidget>

#include "stats/counts.h"
#include "stats/figures.h"
#include "stats/words.h"

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace kelvora {
class NumberList;
}

class StatisticsWindow : public QWidget {
 public:
  // The session's window: empty until it follows the session's log.
  explicit StatisticsWindow(QWidget* parent);
  // A log's window: the figures of `counts`, read from the file `name`,
  // which never change.
  StatisticsWindow(QWidget* parent, const QString& name, const kelvora::stats::SpinCounts& counts);

  // Brings the figures up to the session's numbers log (see stats::follow)
  // and draws them again if a spin came or went. Cheap when nothing changed.
  // For the session's window only: a log's keeps the figures of its file.
  void follow(const kelvora::NumberList& log);

  const kelvora::stats::Figures& figures() const { return figures_; }
  QString verdict() const;

 private:
  StatisticsWindow(QWidget* parent, const QString& title, kelvora::stats::SpinsFrom from);
  void showFigures();

  kelvora::stats::SpinsFrom from_;
  kelvora::stats::SpinCounts counts_;
  kelvora::stats::Figures figures_;
  QLabel* verdict_;
  QLabel* details_;
  QWidget* board_;
  QWidget* wheel_;
  QLabel* groups_;
  QLabel* runs_;
  QLabel* tests_;
};
