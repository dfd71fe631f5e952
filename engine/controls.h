// SPDX-License-Identifier: GPL-3.0-or-later
// The control model: every named control of the window as a plain object,
// with just the properties the program's operations read and write.
//
// A control belongs to the registry it is created in (an Engine's) and lives
// as long as it. Setters report a real change, and only a real change, to the
// registry's sink (the engine, which tells its host).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert.h"
#include "engine/number_bytes.h"

namespace kelvora {

class Control;
class Scheduler;
class Timer;

enum class Property {
  Visible,
  Enabled,
  Tag,
  Caption,
  Color,
  Lines,
  ItemIndex,
  Position,
  Checked,
  Value,
  Progress,
  MaxValue,
  Interval,
};

// Where the controls of one registry report their changes. Without one,
// changes go unheard.
class ControlSink {
 public:
  virtual void controlChanged(const Control& control, Property property) = 0;

 protected:
  virtual ~ControlSink() = default;
};

// The controls of one form by name, in the order they were created.
class ControlRegistry {
 public:
  ControlRegistry() = default;
  ControlRegistry(const ControlRegistry&) = delete;
  ControlRegistry& operator=(const ControlRegistry&) = delete;

  void add(Control& control) { controls_.push_back(&control); }
  const Control* find(std::string_view name) const;
  Control* find(std::string_view name);
  const std::vector<Control*>& all() const { return controls_; }

  // Where changes go, and only when `tellChanges` (a sink that reads none is
  // spared a call for every property written).
  void setSink(ControlSink* sink, bool tellChanges = true);
  // True when changes are told to someone.
  bool tellsChanges() const { return tellChanges_; }

 private:
  friend class Control;  // tells its changes, when they are told
  void changed(const Control& control, Property property) const {
    sink_->controlChanged(control, property);
  }

  std::vector<Control*> controls_;
  ControlSink* sink_ = nullptr;
  bool tellChanges_ = false;
};

enum class ControlKind {
  Label,
  Button,  // push buttons and flat speed buttons
  NumberList,
  ComboBox,
  TrackBar,
  CheckBox,
  SpinEdit,
  Gauge,
  Shape,
  Image,
  Timer,
  Panel,
  Bevel,
};

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

using Rgb = uint32_t;  // 0xRRGGBB

namespace colors {
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kMaroon = 0x800000;
inline constexpr Rgb kGreen = 0x008000;
inline constexpr Rgb kDarkGrey = 0x202020;
inline constexpr Rgb kSilver = 0xC0C0C0;
inline constexpr Rgb kOrange = 0xFF8000;
inline constexpr Rgb kOlive = 0x808000;
}  // namespace colors

// The properties of each kind of control that change as the program runs,
// apart from what names, places and binds it. A control keeps them, as the
// form's constructor left them, as its start (keepStart) and puts them back
// on a restart (backToStart): the start has one home, the constructor.
namespace props {
struct Common {
  bool visible_ = true;
  bool enabled_ = true;
  int32_t tag_ = 0;
};
struct Label {
  mutable std::string caption_;  // while textDue_, behind number_
  mutable bool textDue_ = false;
  bool holdsNumber_ = false;
  int64_t number_ = 0;
  Rgb color_ = colors::kBlack;
};
struct PushButton {
  std::string caption_;
};
struct NumberList {
  bool compact_ = true;
  NumberBytes numbers_;                              // while compact
  std::vector<std::string> texts_;                   // otherwise, unless
  const std::vector<std::string>* table_ = nullptr;  // it still reads its table
};
struct ComboBox {
  int itemIndex_ = 0;
};
struct TrackBar {
  int position_ = 0;
};
struct CheckBox {
  bool checked_ = false;
};
struct SpinEdit {
  int value_ = 0;
};
struct Gauge {
  int max_ = 0;
  int progress_ = 0;
};
struct Shape {
  Rgb brush_ = colors::kBlack;
};
struct Timer {
  int interval_ = 0;
};
}  // namespace props

class Control : private props::Common {
 public:
  Control(ControlRegistry& registry, std::string name, ControlKind kind, Bounds bounds,
          bool visible = true);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  ControlKind kind() const { return kind_; }
  // Whether the control is one of `registry`'s (of that engine's form).
  bool belongsTo(const ControlRegistry& registry) const { return &registry_ == &registry; }
  // Place in the designed client area; the program never moves a control.
  const Bounds& bounds() const { return bounds_; }
  // The panel a control sits on, or nullptr for the window itself.
  const Control* parent() const { return parent_; }
  void setParent(const Control* parent) { parent_ = parent; }

  bool visible() const { return family_ ? (*family_ & familyBit_) != 0 : visible_; }
  void setVisible(bool v) {
    if (visible() == v) return;
    if (family_)
      *family_ ^= familyBit_;
    else
      visible_ = v;
    changed(Property::Visible);
  }
  bool enabled() const { return enabled_; }
  void setEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    enabledChanged();
    changed(Property::Enabled);
  }
  int32_t tag() const { return tag_; }
  void setTag(int32_t v) { set(tag_, v, Property::Tag); }

  // Keeps every property as it stands now as the control's start.
  virtual void keepStart();
  // Puts back every property as it was kept by keepStart. Nothing is told of
  // it, as nothing is of the form's making.
  virtual void backToStart();

 protected:
  template <typename T>
  void set(T& field, const T& value, Property property) {
    if (field == value) return;
    field = value;
    changed(property);
  }
  // A caption: compared in place, so that writing the same text again costs no copy.
  void setText(std::string& caption, std::string_view text) {
    if (caption == text) return;
    caption.assign(text);
    changed(Property::Caption);
  }
  // Each control keeps whether its registry tells changes, so that a write
  // nobody hears costs one test of the control's own.
  void changed(Property property) const {
    if (tellsChanges_) registry_.changed(*this, property);
  }
  const ControlRegistry& registry() const { return registry_; }
  virtual void enabledChanged() {}

 private:
  template <typename T, size_t N, size_t First>
  friend class ControlArray;

  friend class ControlRegistry;  // sets tellsChanges_

  ControlRegistry& registry_;
  bool tellsChanges_ = false;
  std::string name_;
  ControlKind kind_;
  Bounds bounds_;
  const Control* parent_ = nullptr;
  // A member of a family keeps its visibility as one bit of the family's word.
  uint64_t* family_ = nullptr;
  uint64_t familyBit_ = 0;
  props::Common start_;
};

// A control of a kind whose changing properties are `Props`: they are kept
// and put back whole, so that a property added there starts over too.
template <typename Props>
class ControlWith : public Control, protected Props {
 public:
  void keepStart() override {
    Control::keepStart();
    start_ = static_cast<const Props&>(*this);
  }
  void backToStart() override {
    Control::backToStart();
    static_cast<Props&>(*this) = start_;
  }

 protected:
  ControlWith(ControlRegistry& registry, std::string name, ControlKind kind, Bounds bounds,
              bool visible, Props start)
      : Control(registry, std::move(name), kind, bounds, visible), Props(std::move(start)) {}
  ControlWith(ControlRegistry& registry, std::string name, ControlKind kind, Bounds bounds,
              bool visible)
      : Control(registry, std::move(name), kind, bounds, visible) {}

 private:
  Props start_;
};

// A family of controls of one kind, one per index from `First` (the table's
// per-number controls from 0, the history strip from 1). Reading through a
// const family gives const controls, so a read-only view of the engine cannot
// change them.
//
// The family keeps the visibility of its members as one word, a bit each, so
// that the whole table is shown, hidden or read at once; a member's own
// setVisible and visible() work on its bit.
template <typename T, size_t N, size_t First = 0>
class ControlArray {
  static_assert(N <= 64, "one bit a member");
  using Slots = std::array<std::optional<T>, N>;

  template <typename Item, typename Slot>
  class Iterator {
   public:
    explicit Iterator(Slot* slot) : slot_(slot) {}
    Item& operator*() const { return **slot_; }
    Iterator& operator++() {
      ++slot_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    Slot* slot_;
  };
  using Slot = typename Slots::value_type;

 public:
  ControlArray() = default;
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  static constexpr size_t size() { return N; }
  T& operator[](size_t i) { return *items_[i - First]; }
  const T& operator[](size_t i) const { return *items_[i - First]; }
  // Creates member i in its place.
  template <typename... Args>
  void emplace(size_t i, Args&&... args) {
    T& control = items_[i - First].emplace(std::forward<Args>(args)...);
    const uint64_t bit = uint64_t{1} << (i - First);
    if (control.visible_) shown_ |= bit;
    control.family_ = &shown_;
    control.familyBit_ = bit;
  }

  // Bit i - First: member i is visible.
  uint64_t shown() const { return shown_; }
  // Shows or hides every member; each member that changes is reported, in order.
  void setAllVisible(bool visible) { setShown(visible ? kAll : 0); }
  // Shows the members of `word` (bit i - First: member i) and hides the
  // others; each member that changes is reported, in order.
  void setShown(uint64_t word) {
    const uint64_t wanted = word & kAll;
    const uint64_t flipped = shown_ ^ wanted;
    if (flipped == 0) return;
    shown_ = wanted;
    if (!items_[0]->tellsChanges_) return;  // the members all tell their changes, or none does
    for (uint64_t left = flipped; left != 0; left &= left - 1)
      items_[static_cast<size_t>(std::countr_zero(left))]->changed(Property::Visible);
  }

  // Shows member i, reported as its own setVisible(true) would be.
  void show(size_t i) {
    const uint64_t bit = uint64_t{1} << (i - First);
    if ((shown_ & bit) != 0) return;
    shown_ |= bit;
    if (items_[0]->tellsChanges_) items_[i - First]->changed(Property::Visible);
  }

  auto begin() { return Iterator<T, Slot>(items_.data()); }
  auto end() { return Iterator<T, Slot>(items_.data() + N); }
  auto begin() const { return Iterator<const T, const Slot>(items_.data()); }
  auto end() const { return Iterator<const T, const Slot>(items_.data() + N); }

 private:
  static constexpr uint64_t kAll = N == 64 ? ~uint64_t{0} : (uint64_t{1} << N) - 1;
  Slots items_;
  uint64_t shown_ = 0;
};

// A label: a caption over its own background colour. A caption that shows a
// whole number (the bet, the counters, the history strip) holds the number,
// and its text is made only when someone reads it.
class Label : public ControlWith<props::Label> {
 public:
  Label(ControlRegistry& registry, std::string name, Bounds bounds, std::string caption,
        bool visible = true)
      : ControlWith(registry, std::move(name), ControlKind::Label, bounds, visible,
                    props::Label{std::move(caption)}) {}

  const std::string& caption() const {
    if (textDue_) {
      caption_.assign(DecimalText(number_));
      textDue_ = false;
    }
    return caption_;
  }
  void setCaption(std::string_view v) {
    caption();
    holdsNumber_ = false;
    setText(caption_, v);
  }
  // Shows the decimal text of v, as setCaption(IntToStr(v)) does.
  void setNumber(int64_t v) {
    if (holdsNumber_) {
      if (number_ == v) return;
    } else if (std::string_view(DecimalText(v)) == caption_) {
      holdsNumber_ = true;  // the same text: nothing changes
      number_ = v;
      return;
    }
    holdsNumber_ = true;
    number_ = v;
    textDue_ = true;
    changed(Property::Caption);
  }
  // The caption read as a whole number (as TryStrToInt64 reads its text), or nothing.
  std::optional<int64_t> number() const {
    if (holdsNumber_) return number_;
    return TryStrToInt64(caption_);
  }
  // Shows what `other` shows.
  void setCaptionOf(const Label& other) {
    if (other.holdsNumber_)
      setNumber(other.number_);
    else
      setCaption(other.caption_);
  }
  Rgb color() const { return color_; }
  void setColor(Rgb v) { set(color_, v, Property::Color); }
};

// A push button or a flat speed button. Its click runs its handler at once
// and to its end, whether the button is visible and enabled or not.
class PushButton : public ControlWith<props::PushButton> {
 public:
  PushButton(ControlRegistry& registry, std::string name, Bounds bounds, std::string caption,
             bool visible = true)
      : ControlWith(registry, std::move(name), ControlKind::Button, bounds, visible,
                    props::PushButton{std::move(caption)}) {}

  const std::string& caption() const { return caption_; }
  void setCaption(std::string_view v) { setText(caption_, v); }

  void Click() {
    if (onClick) onClick();
  }
  std::function<void()> onClick;
};

// The wheel's numbers from `first` to `last` (within 0 to 36), one a line.
struct WheelNumbers {
  constexpr explicit WheelNumbers(int from, int to) : first(from), last(to) {}
  int first;
  int last;
};

// A table of lines that lists start with (see NumberList): it outlives them
// and never changes.
struct LineTable {
  explicit LineTable(const std::vector<std::string>& table) : lines(&table) {}
  const std::vector<std::string>* lines;
};

// An ordered list of text lines (a hidden memo), normally one number a line.
//
// While every line is a number "0" to "36" the list keeps one byte a line
// (the numbers log grows by a line every spin, for the whole session); the
// first line of any other text turns it into a list of strings.
class NumberList : public ControlWith<props::NumberList> {
 public:
  NumberList(ControlRegistry& registry, std::string name, Bounds bounds,
             std::vector<std::string> lines, bool visible)
      : ControlWith(registry, std::move(name), ControlKind::NumberList, bounds, visible) {
    store(std::move(lines));
  }
  // Starts with the numbers first to last, made in place.
  NumberList(ControlRegistry& registry, std::string name, Bounds bounds, WheelNumbers numbers,
             bool visible)
      : ControlWith(registry, std::move(name), ControlKind::NumberList, bounds, visible) {
    for (int n = numbers.first; n <= numbers.last; ++n) numbers_.push_back(static_cast<uint8_t>(n));
  }
  // Starts with the lines of `table`, a table many lists start with (the
  // progressions, the squares): read there, not copied, until this list changes.
  NumberList(ControlRegistry& registry, std::string name, Bounds bounds, LineTable table,
             bool visible);

  // Lines, not counting a trailing empty one.
  int count() const {
    if (compact_) return static_cast<int>(numbers_.size());
    const std::vector<std::string>& texts = this->texts();
    const auto n = static_cast<int>(texts.size());
    return n > 0 && texts.back().empty() ? n - 1 : n;
  }
  // Line i counted from 0; past the end (or before the start) reads as "".
  const std::string& line(int i) const {
    if (i < 0 || i >= size()) return numberText(-1);
    return compact_ ? numberText(numbers_[static_cast<size_t>(i)])
                    : texts()[static_cast<size_t>(i)];
  }
  // Line i as a whole number, read as StrToInt(line(i)) reads it (a line past
  // the end, or one that is no number, fails the same way), without its text
  // being made: the engine's own lists are numbers.
  int32_t number(int i) const {
    if (compact_ && i >= 0 && i < size()) return numbers_[static_cast<size_t>(i)];
    return StrToInt(line(i));
  }
  // How many lines read as the number n (a line that is no number reads as none).
  int countOf(int32_t n) const;
  // True while every line is a number 0 to 36.
  bool holdsWheelNumbers() const { return compact_; }
  // True if one of the lines is exactly `text`.
  bool holdsLine(std::string_view text) const;
  // A copy of every line, a trailing empty one included.
  std::vector<std::string> lines() const;

  void append(std::string_view text);
  // Appends the line of number n, as append(IntToStr(n)) does.
  void appendNumber(int32_t n) {
    if (!compact_ || n < 0 || n > 36) {
      appendText(n);
      return;
    }
    numbers_.push_back(static_cast<uint8_t>(n));
    changed(Property::Lines);
  }
  // Line i as a number, taken out of the list: number(i), then remove(i).
  int32_t takeNumber(int i) {
    if (!compact_ || i < 0 || i >= size()) return takeText(i);
    const int32_t n = numbers_[static_cast<size_t>(i)];
    numbers_.erase(static_cast<size_t>(i));
    changed(Property::Lines);
    return n;
  }
  void insert(int i, std::string text);
  void remove(int i);
  // Removes the first n lines (all of them, if there are fewer).
  void removeFirst(int n);
  // Keeps the first of each line, in order; a trailing empty line, which
  // counts as none, goes too when any line goes.
  void removeRepeats();
  void clear() {
    if (size() == 0) return;
    numbers_.clear();
    texts_.clear();
    table_ = nullptr;
    compact_ = true;
    changed(Property::Lines);
  }
  // Replaces the whole content with that of another list.
  void assign(const NumberList& other) {
    if (compact_ && other.compact_)
      numbers_ = other.numbers_;
    else
      assignLines(other);
    changed(Property::Lines);
  }
  void assign(const std::vector<std::string>& lines) {
    store(lines);
    changed(Property::Lines);
  }
  // Replaces the whole content with the wheel numbers from first to last.
  void assignNumbers(const uint8_t* first, const uint8_t* last) {
    numbers_.assign(first, last);
    texts_.clear();
    table_ = nullptr;
    compact_ = true;
    changed(Property::Lines);
  }

 private:
  // The text of a number 0 to 36, or "" for any other value.
  static const std::string& numberText(int number);
  int size() const { return static_cast<int>(compact_ ? numbers_.size() : texts().size()); }
  // The lines while not compact; a table shared with other lists until one
  // of them changes (ownTexts gives this list its own copy first).
  const std::vector<std::string>& texts() const { return table_ ? *table_ : texts_; }
  std::vector<std::string>& ownTexts();
  void store(std::vector<std::string> lines);
  // Holds `lines` as bytes when every one is a wheel number (the list then
  // is compact); false, with nothing taken, otherwise.
  bool takeNumbers(const std::vector<std::string>& lines);
  // Turns a compact list into strings, before a line of other text joins it.
  void expand();
  // appendNumber and takeNumber where a line is (or becomes) other text.
  void appendText(int32_t n);
  int32_t takeText(int i);
  // assign(other) where either list holds other text.
  void assignLines(const NumberList& other);
};

// A drop-down list without typing; Text is the selected item's text.
class ComboBox : public ControlWith<props::ComboBox> {
 public:
  ComboBox(ControlRegistry& registry, std::string name, Bounds bounds,
           std::vector<std::string> items, int itemIndex)
      : ControlWith(registry, std::move(name), ControlKind::ComboBox, bounds, true,
                    props::ComboBox{itemIndex}),
        items_(std::move(items)) {}

  const std::vector<std::string>& items() const { return items_; }
  int itemIndex() const { return itemIndex_; }
  void setItemIndex(int v) { set(itemIndex_, v, Property::ItemIndex); }
  const std::string& text() const {
    static const std::string kEmpty;
    return itemIndex_ >= 0 && itemIndex_ < static_cast<int>(items_.size())
               ? items_[static_cast<size_t>(itemIndex_)]
               : kEmpty;
  }
  // The index of an item text, or -1.
  int indexOf(std::string_view text) const;

  std::function<void()> onChange;

 private:
  std::vector<std::string> items_;
};

class TrackBar : public ControlWith<props::TrackBar> {
 public:
  TrackBar(ControlRegistry& registry, std::string name, Bounds bounds, int min, int max,
           int position)
      : ControlWith(registry, std::move(name), ControlKind::TrackBar, bounds, true,
                    props::TrackBar{position}),
        min_(min),
        max_(max) {}

  int min() const { return min_; }
  int max() const { return max_; }
  int position() const { return position_; }
  void setPosition(int v) {
    set(position_, v < min_ ? min_ : v > max_ ? max_ : v, Property::Position);
  }

  std::function<void()> onChange;

 private:
  int min_, max_;
};

class CheckBox : public ControlWith<props::CheckBox> {
 public:
  CheckBox(ControlRegistry& registry, std::string name, Bounds bounds, std::string caption)
      : ControlWith(registry, std::move(name), ControlKind::CheckBox, bounds, true),
        caption_(std::move(caption)) {}

  const std::string& caption() const { return caption_; }
  bool checked() const { return checked_; }
  void setChecked(bool v) { set(checked_, v, Property::Checked); }

 private:
  std::string caption_;
};

// A number field with up and down arrows; the value stays within its range.
class SpinEdit : public ControlWith<props::SpinEdit> {
 public:
  SpinEdit(ControlRegistry& registry, std::string name, Bounds bounds, int min, int max, int value)
      : ControlWith(registry, std::move(name), ControlKind::SpinEdit, bounds, true,
                    props::SpinEdit{value}),
        min_(min),
        max_(max) {}

  int minValue() const { return min_; }
  int maxValue() const { return max_; }
  int value() const { return value_; }
  void setValue(int v) { set(value_, v < min_ ? min_ : v > max_ ? max_ : v, Property::Value); }

  std::function<void()> onChange;

 private:
  int min_, max_;
};

// A horizontal bar gauge; Progress stays within MinValue..MaxValue.
class Gauge : public ControlWith<props::Gauge> {
 public:
  Gauge(ControlRegistry& registry, std::string name, Bounds bounds, int maxValue,
        bool visible = true)
      : ControlWith(registry, std::move(name), ControlKind::Gauge, bounds, visible,
                    props::Gauge{maxValue}) {}

  int minValue() const { return 0; }
  int maxValue() const { return max_; }
  void setMaxValue(int v) {
    if (v < 0) v = 0;
    set(max_, v, Property::MaxValue);
    if (progress_ > max_) setProgress(max_);
  }
  int progress() const { return progress_; }
  void setProgress(int v) { set(progress_, v < 0 ? 0 : v > max_ ? max_ : v, Property::Progress); }
};

class Shape : public ControlWith<props::Shape> {
 public:
  Shape(ControlRegistry& registry, std::string name, Bounds bounds, Rgb brush, bool visible = true)
      : ControlWith(registry, std::move(name), ControlKind::Shape, bounds, visible,
                    props::Shape{brush}) {}

  Rgb brushColor() const { return brush_; }
  void setBrushColor(Rgb v) { set(brush_, v, Property::Color); }
};

// A picture: nothing beyond the common properties.
class Image : public Control {
 public:
  Image(ControlRegistry& registry, std::string name, Bounds bounds, bool visible = true)
      : Control(registry, std::move(name), ControlKind::Image, bounds, visible) {}
};

// A panel or a bevel: nothing beyond the common properties either.
class Panel : public Control {
 public:
  Panel(ControlRegistry& registry, std::string name, ControlKind kind, Bounds bounds,
        bool visible = true)
      : Control(registry, std::move(name), kind, bounds, visible) {}
};

// A millisecond timer. Enabled, it runs its handler every Interval ms through
// its scheduler; a new Interval restarts the period from that moment;
// enabling an enabled timer changes nothing; disabling stops it.
//
// A timer disarms itself when destroyed. Should its scheduler go first, the
// timer keeps its properties but never ticks again.
class Timer : public ControlWith<props::Timer> {
 public:
  Timer(ControlRegistry& registry, std::string name, int interval, bool enabled,
        Scheduler& scheduler);
  ~Timer() override;

  int interval() const { return interval_; }
  void setInterval(int v) {
    if (v != interval_) restart(v);
  }

  // Run by the scheduler when the timer is due.
  void elapse() {
    if (onTimer) onTimer();
  }

  // The tick's handler (the engine's run each tick as an event of its own).
  std::function<void()> onTimer;

  // Its interval and whether it is enabled as kept, its period starting
  // again now if it is.
  void backToStart() override;

 protected:
  void enabledChanged() override;

 private:
  friend class Scheduler;  // clears scheduler_ when it goes first
  // A new interval: the period restarts now, if enabled.
  void restart(int interval);

  Scheduler* scheduler_;
};

}  // namespace kelvora
