// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down list without typing; the user's choice runs the control's
// change handler. A choice is made in the open list (a click, or Enter on
// an item); with the list closed the arrow keys only pass over the items,
// and Enter (or leaving the list) chooses the one shown, Escape keeps the one
// chosen: a game mode passed over is not played. Enter and Escape then give
// the focus back to the table. The wheel passes over no item.
#pragma once

#include <QComboBox>

#include "window/controlview.h"

namespace kelvora {
class EngineInput;
}

class ComboBoxView : public QComboBox, public ControlView {
 public:
  ComboBoxView(const kelvora::ComboBox& box, kelvora::EngineInput& input, const Presentation& look,
               QWidget* parent);

  void makeEdit() override;
  void cancelEdit() override;
  // Told while the arrow keys pass over an item: the item shown, the one chosen.
  std::function<void(const QString& shown, const QString& chosen)> onPassing;

 protected:
  void showPopup() override;
  void refreshValue(kelvora::Property property) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void onCurrentIndexChanged(int index);
  void choose(int index);
  void showModelValue();

  const kelvora::ComboBox& box_;
  kelvora::EngineInput& input_;
  bool passing_ = false;  // the arrow keys move the item shown
};
