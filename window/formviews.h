// SPDX-License-Identifier: GPL-3.0-or-later
// The views of an engine's drawn controls, children of the form: the
// controls that lie in its visible area, those it places elsewhere on purpose
// (the sequential settings panel) and the controls on a panel it draws,
// stacked from the background up as the form is designed. A view is made
// only for a control that is seen, when it is first seen, as the model
// stands then and at its place in the stack: most are never shown (the gold
// pictures of numbers never lit, the marks, the sequential settings), which
// keeps them out of the start. The plain cell pictures are drawn by the
// background as parts of it.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/controls.h"
#include "window/presentation.h"

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace kelvora {
class Engine;
class EngineInput;
}  // namespace kelvora

class Artwork;
class ControlView;
class PictureView;

class FormViews {
 public:
  // What the form does with a view it has just made (its colours, its keys).
  using Made = std::function<void(const kelvora::Control& control, ControlView& view)>;

  // The views of `engine` as it stands, the widgets children of `form`, the
  // user's input given to `input`. While `cellsLater`, the cell buttons are
  // left for createCells(): they draw nothing until the pointer is over one,
  // and nothing can be clicked before the window is on the screen, so the
  // start makes them right after its first frame, which is the same without
  // them. The engine, the input, the artwork and the form must outlive this.
  FormViews(const kelvora::Engine& engine, kelvora::EngineInput& input, Artwork& artwork,
            QWidget& form, bool cellsLater, Made made);
  ~FormViews();
  FormViews(const FormViews&) = delete;
  FormViews& operator=(const FormViews&) = delete;

  // The settings: drop-down lists, track bars, check boxes and spin edits,
  // each a widget of its own above the table.
  static bool isWindowed(kelvora::ControlKind kind);

  // A view made when nothing made lies above it goes under `widget` (the
  // lowest of the form's own parts, which lie above every view).
  void keepUnder(QWidget* widget) { ownParts_ = widget; }

  // The control's `property` changed: its view, or its part of the
  // background, follows it; one seen for the first time gets its view.
  void follow(const kelvora::Control& control, kelvora::Property property);
  // The controls of `panel` follow it shown or hidden; true if any of them
  // got its view then.
  bool followPanel(const kelvora::Control& panel);
  void createCells();
  // The gold picture of each number is dimmed, as its cell is, when the cell
  // takes no click outside a run (the number just taken back), and shown at
  // full colour while lit in one (`locked`).
  void dimGold(bool locked);

  // The view of `control`, or null while it has none.
  ControlView* find(const kelvora::Control& control) const;
  // The view whose widget `widget` is, or null.
  ControlView* viewOf(const QWidget* widget) const;

 private:
  // Makes the view of a drawn control seen for the first time, at its place
  // in the stacking order; false if it has one or is not drawn.
  bool createWhenSeen(const kelvora::Control& control);
  void createView(const kelvora::Control& control, const Presentation& look);

  const kelvora::Engine& engine_;
  kelvora::EngineInput& input_;
  Artwork& artwork_;
  QWidget& form_;
  Made made_;
  QWidget* ownParts_ = nullptr;
  std::unordered_map<const kelvora::Control*, std::unique_ptr<ControlView>> views_;
  // The background, which draws the plain cell pictures as parts of it; the
  // part of each plain picture, and of each cell by the cell's button: dimmed
  // while the button is hidden, when the cell takes no click.
  PictureView* table_ = nullptr;
  std::unordered_map<const kelvora::Control*, int> pictureParts_;
  std::unordered_map<const kelvora::Control*, int> cellParts_;
  // The gold picture of each number, null until the number is first lit;
  // goldDimmed_ is what it shows then.
  std::vector<PictureView*> goldPictures_;
  std::vector<bool> goldDimmed_;
  // The drawn controls from the bottom of the stack to the top, and the look
  // of those not seen yet.
  struct Unseen {
    const kelvora::Control* control;
    Presentation look;
  };
  std::vector<const kelvora::Control*> stacking_;
  std::unordered_map<const kelvora::Control*, Unseen> unseen_;
};
