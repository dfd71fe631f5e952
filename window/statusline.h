// The session at a glance: one line in the free strip under the header with
// the spins entered, the live bets and their hits, the live bets missed in a
// row and the net result at the table, as the engine's tally counts them.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace kelvora {
class Engine;
}

// The line for the session of `engine`, e.g.
// "Spins 7 · Bets 2 · Hits 1 · Misses in a row 1 · Net -18".
QString sessionStatus(const kelvora::Engine& engine);

class StatusLine : public QWidget {
 public:
  explicit StatusLine(QWidget* parent);

  void refresh(const kelvora::Engine& engine);
  QString text() const { return text_; }
  QFont textFont() const { return textFont_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QFont textFont_;
};
