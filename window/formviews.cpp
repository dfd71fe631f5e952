// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/formviews.h"

#include <algorithm>
#include <unordered_set>

#include "engine/engine.h"
#include "window/artwork.h"
#include "window/checkboxview.h"
#include "window/comboboxview.h"
#include "window/flatbuttonview.h"
#include "window/gaugeview.h"
#include "window/labelview.h"
#include "window/panelview.h"
#include "window/pictureview.h"
#include "window/shapeview.h"
#include "window/spineditview.h"
#include "window/trackbarview.h"

using kelvora::Control;
using kelvora::ControlKind;
using kelvora::Engine;

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// The controls the window draws: those that lie in the visible area, those
// it places elsewhere on purpose (the sequential settings panel), and the
// controls on a panel it draws.
bool isDrawn(const Control& control, const QRect& area, const PresentationTable& table) {
  if (control.kind() == ControlKind::Timer || control.kind() == ControlKind::NumberList)
    return false;
  // A child is drawn exactly when its outermost panel is; its own bounds and its own entry in the
  // table are not looked at.
  if (const Control* panel = control.parent()) return isDrawn(*panel, area, table);
  const auto found = table.find(&control);
  if (found != table.end() && found->second.place) return true;
  const kelvora::Bounds& b = control.bounds();
  // Touching the area is enough, it need not lie wholly inside. Panels and bevels never pass by
  // their position, so one without a parent is drawn only if the table gives it a place.
  return control.kind() != ControlKind::Panel && control.kind() != ControlKind::Bevel &&
         area.intersects(QRect(b.left, b.top, b.width, b.height));
}

// The cell buttons from bottom to top: the top row from the left, then the
// middle row starting with 0 and 35, then the bottom row.
std::vector<int> cellButtonOrder() {
  // The numbers 0 to 36, once each: 12 in the top row, 0 and 35, then 11 from 2 to 32, and 12 in
  // the bottom row. Later ones lie above earlier ones.
  std::vector<int> order;
  for (int n = 3; n <= 36; n += 3) order.push_back(n);
  order.push_back(0);
  order.push_back(35);
  for (int n = 2; n <= 32; n += 3) order.push_back(n);
  for (int n = 1; n <= 34; n += 3) order.push_back(n);
  return order;
}

}  // namespace

// Works in three passes: it sorts the controls into one stacking order, then sends each drawn one
// to be a part of the background, a view made now or an entry in unseen_, and last ties each
// number to its part and its gold picture. The background has to come first in that order, since
// table_ must be set before the plain pictures are reached.
FormViews::FormViews(const Engine& engine, kelvora::EngineInput& input, Artwork& artwork,
                     QWidget& form, bool cellsLater, Made made)
    : engine_(engine), input_(input), artwork_(artwork), form_(form), made_(std::move(made)) {
  const Engine& e = engine_;
  const kelvora::Bounds& corner = e.Label24.bounds();
  const QRect area(0, 0, corner.left, corner.top);

  // Stacking order, bottom to top: the background, the plain cell pictures,
  // the other drawn controls, the gold pictures, the last-number marks, the
  // cell buttons, and above all the windowed settings.
  std::unordered_map<const Control*, int> numbers;  // the table's members by number
  // Used as a set below: these members get their places in the order number by number, so the walk
  // over the engine's controls has to pass them by.
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    for (const Control* member :
         {static_cast<const Control*>(e.cellPicture(n)),
          static_cast<const Control*>(e.actNumber(n)), static_cast<const Control*>(e.lastNumber(n)),
          static_cast<const Control*>(e.flatButton(n))})
      numbers.emplace(member, n);
  }
  std::vector<const Control*> order;
  std::vector<const Control*> windowed;
  order.push_back(&e.Image1);
  for (const kelvora::Image& picture : e.plainPictures) order.push_back(&picture);
  for (const Control* c : e.controls()) {
    // Without this the background and the table's members would stand in the order twice.
    if (c == &e.Image1 || numbers.contains(c)) continue;
    (isWindowed(c->kind()) ? windowed : order).push_back(c);
  }
  // The gold pictures follow the plain ones they cover.
  for (const kelvora::Image& picture : e.plainPictures) {
    // Looked up by picture, so the gold ones are stacked in the order of the plain pictures and
    // not in that of the numbers.
    for (int n = 0; n < kelvora::kNumbers; ++n)
      if (e.cellPicture(n) == &picture) order.push_back(e.actNumber(n));
  }
  for (int n = 0; n < kelvora::kNumbers; ++n) order.push_back(e.lastNumber(n));
  for (int n : cellButtonOrder()) order.push_back(e.flatButton(n));
  order.insert(order.end(), windowed.begin(), windowed.end());

  std::unordered_set<const Control*> comeLater;
  std::unordered_set<const Control*> plainPictures;
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    if (cellsLater) comeLater.insert(e.flatButton(n));
    plainPictures.insert(e.cellPicture(n));
  }

  const PresentationTable table = presentations(e);
  for (const Control* c : order) {
    if (!isDrawn(*c, area, table)) continue;
    // Recorded even when no widget is made now, because createWhenSeen() reads from this list
    // where a late view belongs.
    stacking_.push_back(c);
    const auto found = table.find(c);
    // Declared outside the choice below because look may refer to it for the rest of the pass.
    Presentation fallback;
    fallback.accessibleName = qs(c->name());
    fallback.font = arial(11);
    const Presentation& look = found == table.end() ? fallback : found->second;
    // While table_ is null, as when the background itself is not seen yet, a plain picture takes
    // the ordinary way and gets a view or waits for one.
    if (table_ && plainPictures.contains(c)) {
      // Right above the background, nothing between: drawn as part of it.
      const kelvora::Bounds& b = c->bounds();
      const QRect place = look.place.value_or(QRect(b.left, b.top, b.width, b.height));
      // Places are in the form's coordinates, parts in the background's: with the background at
      // (20, 30), a picture at (120, 80) becomes a part at (100, 50).
      pictureParts_.emplace(c, table_->addPart(place.translated(-table_->pos()), look.picture,
                                               ControlView::seen(*c)));
    } else if (ControlView::seen(*c) && !comeLater.contains(c)) {
      // A new child widget lies above its earlier siblings, so making the views in this order is
      // what stacks them.
      createView(*c, look);
      if (c == &e.Image1) table_ = dynamic_cast<PictureView*>(&views_.at(c)->widget());
    } else {
      // Keeps its own copy of the look, as the presentation table is gone once the constructor
      // returns.
      unseen_.emplace(c, Unseen{c, look});
    }
  }
  goldDimmed_.assign(kelvora::kNumbers, false);
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    // As the model stands: a resumed session's cell just taken back is dimmed.
    const bool takesNoClick = !e.flatButton(n)->visible();
    if (const auto part = pictureParts_.find(e.cellPicture(n)); part != pictureParts_.end()) {
      // Keyed by the button, because it is the button's Visible that follow() hears of when the
      // cell is to be dimmed.
      cellParts_.emplace(e.flatButton(n), part->second);
      table_->setPartDimmed(part->second, takesNoClick);
    }
    // The same rule as in dimGold(): during a locked run the gold pictures keep their full colour
    // though the buttons are hidden.
    goldDimmed_[static_cast<size_t>(n)] = takesNoClick && !e.inputLocked();
    const auto gold = views_.find(e.actNumber(n));
    auto* picture = gold == views_.end() ? nullptr : dynamic_cast<PictureView*>(gold->second.get());
    if (picture) picture->setDimmed(goldDimmed_[static_cast<size_t>(n)]);
    // Pushed for every number, null or not, so that the index stays the number.
    goldPictures_.push_back(picture);
  }
}

FormViews::~FormViews() = default;

bool FormViews::isWindowed(ControlKind kind) {
  return kind == ControlKind::ComboBox || kind == ControlKind::TrackBar ||
         kind == ControlKind::CheckBox || kind == ControlKind::SpinEdit;
}

// Acts once per control: its entry leaves unseen_ before the view is made, so a later call finds
// nothing and returns false. The control must already be seen by the model when this is called.
bool FormViews::createWhenSeen(const Control& control) {
  const auto found = unseen_.find(&control);
  if (found == unseen_.end() || !ControlView::seen(control)) return false;
  // Moved out before the erase, which would destroy the look that createView() still needs.
  const Unseen unseen = std::move(found->second);
  unseen_.erase(found);
  createView(*unseen.control, unseen.look);
  const auto made = views_.find(&control);
  if (made == views_.end()) return false;  // a kind the window does not draw
  QWidget& widget = made->second->widget();
  // Under the first widget made that lies above it, else under the window's
  // own parts, which lie above every view.
  const auto at = std::find(stacking_.begin(), stacking_.end(), &control);
  // The constructor puts every control of unseen_ into stacking_ too, so at is a real position and
  // at + 1 is in range. Parts of the background have no view and are passed over.
  const auto above = std::find_if(at + 1, stacking_.end(),
                                  [this](const Control* c) { return views_.contains(c); });
  // For a stack A, B, C, D with A and D made, C goes right under D; B, made later, goes under C.
  // Had B come first, C would still end between B and D. The result does not depend on which is
  // seen first.
  if (above != stacking_.end())
    widget.stackUnder(&views_.at(*above)->widget());
  else if (ownParts_)
    widget.stackUnder(ownParts_);
  const Engine& e = engine_;
  // A gold picture made late takes the dimming stored while it had no view, and is entered here so
  // that dimGold() reaches it from now on.
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    if (&control == e.actNumber(n)) {
      auto* gold = dynamic_cast<PictureView*>(&widget);
      gold->setDimmed(goldDimmed_[static_cast<size_t>(n)]);
      goldPictures_[static_cast<size_t>(n)] = gold;
    }
  }
  return true;
}

// The casts rely on kind() telling the control's real class; a new kind needs its case here, or it
// falls to the default and stays without a view.
void FormViews::createView(const Control& control, const Presentation& look) {
  std::unique_ptr<ControlView> view;
  switch (control.kind()) {
    case ControlKind::Label:
      view = std::make_unique<LabelView>(static_cast<const kelvora::Label&>(control), look, &form_);
      break;
    case ControlKind::Image:
      view = std::make_unique<PictureView>(static_cast<const kelvora::Image&>(control), artwork_,
                                           look, &form_);
      break;
    case ControlKind::Shape:
      view = std::make_unique<ShapeView>(static_cast<const kelvora::Shape&>(control), look, &form_);
      break;
    case ControlKind::Gauge:
      view = std::make_unique<GaugeView>(static_cast<const kelvora::Gauge&>(control), look, &form_);
      break;
    case ControlKind::Button:
      view = std::make_unique<FlatButtonView>(static_cast<const kelvora::PushButton&>(control),
                                              input_, look, &form_);
      break;
    case ControlKind::ComboBox:
      view = std::make_unique<ComboBoxView>(static_cast<const kelvora::ComboBox&>(control), input_,
                                            look, &form_);
      break;
    case ControlKind::TrackBar:
      view = std::make_unique<TrackBarView>(static_cast<const kelvora::TrackBar&>(control), input_,
                                            look, &form_);
      break;
    case ControlKind::CheckBox:
      view = std::make_unique<CheckBoxView>(static_cast<const kelvora::CheckBox&>(control), input_,
                                            look, &form_);
      break;
    case ControlKind::SpinEdit:
      view = std::make_unique<SpinEditView>(static_cast<const kelvora::SpinEdit&>(control), input_,
                                            look, &form_);
      break;
    case ControlKind::Panel:
      view = std::make_unique<PanelView>(static_cast<const kelvora::Panel&>(control), look, &form_);
      break;
    case ControlKind::Bevel:
      view = std::make_unique<BevelView>(static_cast<const kelvora::Panel&>(control), look, &form_);
      break;
    default:
      return;
  }
  // Called before the view is entered in views_, so find() and viewOf() do not know it yet inside
  // the callback.
  made_(control, *view);
  views_.emplace(&control, std::move(view));
}

void FormViews::follow(const Control& control, kelvora::Property property) {
  // A control is in at most one of the three: a view, a part, or still waiting. A view just made
  // needs no refresh, since it is built from the model's present state.
  if (const auto found = views_.find(&control); found != views_.end())
    found->second->refresh(property);
  else if (const auto part = pictureParts_.find(&control); part != pictureParts_.end())
    table_->setPartShown(part->second, ControlView::seen(control));
  else if (property == kelvora::Property::Visible)
    createWhenSeen(control);  // made as the control now stands
  if (property != kelvora::Property::Visible) return;
  // Apart from the choice above, since a cell's button may have a view, or none yet, and its part
  // of the background must be dimmed either way.
  if (const auto cell = cellParts_.find(&control); cell != cellParts_.end())
    table_->setPartDimmed(cell->second, !control.visible());
}

bool FormViews::followPanel(const Control& panel) {
  // Direct children only; views made by the loop below already start from the panel's new state.
  for (const auto& [c, view] : views_)
    if (c->parent() == &panel) view->refresh(kelvora::Property::Visible);
  bool made = false;
  // Walks stacking_ and not unseen_, which createWhenSeen() erases from. The call stands before
  // the || so that it runs for every child, even after one has been made.
  for (const Control* c : stacking_)
    if (c->parent() == &panel) made = createWhenSeen(*c) || made;
  return made;
}

void FormViews::createCells() {
  // Harmless to repeat: buttons that have their view, or are hidden now, are left as they are, and
  // a hidden one is made by follow() once it shows.
  for (int n = 0; n < kelvora::kNumbers; ++n) createWhenSeen(*engine_.flatButton(n));
}

void FormViews::dimGold(bool locked) {
  for (size_t n = 0; n < goldPictures_.size(); ++n) {
    // Stored even where there is no picture yet, for createWhenSeen() to apply.
    goldDimmed_[n] = !locked && !engine_.FlatButton[n].visible();
    if (goldPictures_[n]) goldPictures_[n]->setDimmed(goldDimmed_[n]);
  }
}

ControlView* FormViews::find(const Control& control) const {
  const auto found = views_.find(&control);
  return found == views_.end() ? nullptr : found->second.get();
}

ControlView* FormViews::viewOf(const QWidget* widget) const {
  for (const auto& [control, view] : views_)
    if (&view->widget() == widget) return view.get();
  return nullptr;
}
