// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/controls.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/scheduler.h"

namespace kelvora {

// Carries the out-of-line parts of the control model: lookup by name, the switch that decides
// whether changes are reported, the kept start state, the number list and the timer. A list holds
// its lines in one of three forms: bytes, strings of its own, or a pointer to a shared table. Its
// editing methods stay with bytes while the text allows it, otherwise move to own strings first,
// and then report the change. A timer passes each real change of its enabled state on to its
// scheduler.
const Control* ControlRegistry::find(std::string_view name) const {
  for (const Control* c : controls_)
    if (c->name() == name) return c;
  return nullptr;
}

// The flag is copied into every control, and a null sink forces it to false, so no control calls
// through a null sink. Controls created later read the flag in their constructor.
void ControlRegistry::setSink(ControlSink* sink, bool tellChanges) {
  sink_ = sink;
  tellChanges_ = sink && tellChanges;
  for (Control* c : controls_) c->tellsChanges_ = tellChanges_;
}

Control* ControlRegistry::find(std::string_view name) {
  for (Control* c : controls_)
    if (c->name() == name) return c;
  return nullptr;
}

Control::Control(ControlRegistry& registry, std::string name, ControlKind kind, Bounds bounds,
                 bool visible)
    : registry_(registry),
      tellsChanges_(registry.tellsChanges()),
      name_(std::move(name)),
      kind_(kind),
      bounds_(bounds) {
  // Set in the body because visible_ belongs to the base class, which a member initializer cannot
  // name.
  visible_ = visible;
  registry.add(*this);
}

void Control::keepStart() {
  start_ = *this;
  // For a member of a family the live visibility is its bit in the family's word, and visible_ may
  // be stale, so the kept copy takes visible().
  start_.visible_ = visible();
}

void Control::backToStart() {
  static_cast<props::Common&>(*this) = start_;
  // The restored visibility goes back into this member's bit alone; the other members' bits stay
  // as they are.
  if (family_) *family_ = visible_ ? *family_ | familyBit_ : *family_ & ~familyBit_;
}

namespace {

// The number 0 to 36 that `text` is in plain decimal, or -1. Inlined: the
// number lists read every line they take through it.
[[gnu::always_inline]] inline int numberOf(std::string_view text) {
  const std::optional<uint64_t> number = parseWholeNumber(text, 36);
  return number ? static_cast<int>(*number) : -1;
}

}  // namespace

const std::string& NumberList::numberText(int number) {
  static const auto kTexts = [] {
    std::array<std::string, 38> texts;  // the last one stays empty
    for (size_t n = 0; n < 37; ++n) texts[n] = std::to_string(n);
    return texts;
  }();
  return kTexts[number >= 0 && number <= 36 ? static_cast<size_t>(number) : 37];
}

NumberList::NumberList(ControlRegistry& registry, std::string name, Bounds bounds, LineTable start,
                       bool visible)
    : ControlWith(registry, std::move(name), ControlKind::NumberList, bounds, visible) {
  // Lines that are all wheel numbers are copied as bytes and the table is not needed again;
  // otherwise only the pointer is kept.
  if (!takeNumbers(*start.lines)) table_ = start.lines;
}

bool NumberList::takeNumbers(const std::vector<std::string>& lines) {
  // All lines are checked before one is stored, so a refusal leaves numbers_ untouched. An empty
  // list passes and is compact. Numbers are appended, so numbers_ must be empty on entry.
  compact_ = std::all_of(lines.begin(), lines.end(),
                         [](const std::string& line) { return numberOf(line) >= 0; });
  if (compact_) {
    numbers_.reserve(lines.size());
    for (const std::string& line : lines) numbers_.push_back(static_cast<uint8_t>(numberOf(line)));
  }
  return compact_;
}

// Every edit of strings has to go through here, since other lists may be reading the same table.
std::vector<std::string>& NumberList::ownTexts() {
  // Still reading its table: the list takes a copy before it changes.
  if (table_) {
    texts_ = *table_;
    table_ = nullptr;
  }
  return texts_;
}

std::vector<std::string> NumberList::lines() const {
  if (!compact_) return texts();
  std::vector<std::string> out;
  out.reserve(numbers_.size());
  for (const uint8_t n : numbers_) out.push_back(numberText(n));
  return out;
}

void NumberList::store(std::vector<std::string> lines) {
  numbers_.clear();
  texts_.clear();
  table_ = nullptr;
  if (!takeNumbers(lines)) texts_ = std::move(lines);
}

void NumberList::expand() {
  if (!compact_) return;
  // Must run while compact_ is still true and the bytes are still held, because lines() reads
  // them.
  texts_ = lines();
  table_ = nullptr;
  numbers_.release();
  compact_ = false;
}

void NumberList::assignLines(const NumberList& other) {
  if (&other == this) return;
  if (other.compact_) {
    numbers_ = other.numbers_;
    texts_.clear();
    table_ = nullptr;
  } else {
    numbers_.release();
    texts_ = other.texts_;
    table_ = other.table_;  // a table is read by both until either changes
  }
  compact_ = other.compact_;
}

void NumberList::append(std::string_view text) {
  const int number = numberOf(text);
  if (compact_ && number >= 0) {
    numbers_.push_back(static_cast<uint8_t>(number));
  } else {
    expand();
    ownTexts().emplace_back(text);
  }
  changed(Property::Lines);
}

namespace {

// How many of `bytes` are `value`, eight at a time: in x = word ^ pattern a
// byte is zero where it was `value`, and each zero byte of x leaves a 1 in
// the top bit of its byte of the mask (there is no carry between bytes).
int countBytes(const NumberBytes& bytes, uint8_t value) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  // Repeats the value in all eight bytes: 17 (0x11) gives 0x1111111111111111.
  const uint64_t pattern = kOnes * value;
  auto matches = [pattern](const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    const uint64_t x = word ^ pattern;
    // Per byte of x: 0x00 gives 0x7F, inverted 0x80, shifted 1. 0x05 adds up to 0x84, whose top
    // bit inverts to 0. 0x80 adds up to only 0x7F, and the "| x" is what keeps it from matching.
    return ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;  // a 1 in each byte that matched
  };
  // The multiplication adds all eight bytes into the top one; the sum is at most 8, so it cannot
  // overflow.
  auto sum = [](uint64_t ones) { return static_cast<int>((ones * kOnes) >> 56); };
  const size_t size = bytes.size();
  // The tail step below loads eight bytes ending at the last one, which needs at least eight.
  if (size < 8) return static_cast<int>(std::count(bytes.begin(), bytes.end(), value));
  const uint8_t* const data = bytes.begin();
  int found = 0;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) found += sum(matches(data + i));
  // The last bytes as the end of the last eight, less those counted already,
  // which come first in memory.
  if (i < size) {
    // With 13 bytes the loop counts 8 and leaves 5. The last load starts at byte 5, so its first 3
    // bytes were counted before and 24 bits are shifted out.
    const size_t counted = 8 * (8 - (size - i));
    const uint64_t ones = matches(data + size - 8);
    found += sum(std::endian::native == std::endian::little ? ones >> counted : ones << counted);
  }
  return found;
}

}  // namespace

int NumberList::countOf(int32_t n) const {
  if (compact_) {
    // Checked before the cast, which would turn 261 into 5.
    if (n < 0 || n > 36) return 0;
    return countBytes(numbers_, static_cast<uint8_t>(n));
  }
  int found = 0;
  const std::vector<std::string>& texts = this->texts();
  // A line that is no number yields an empty optional, which never equals n and adds 0.
  for (int i = 0; i < count(); ++i) found += TryStrToInt64(texts[static_cast<size_t>(i)]) == n;
  return found;
}

bool NumberList::holdsLine(std::string_view text) const {
  if (compact_) {
    // Each line is the plain decimal text of its number: only such a text can match.
    const int n = numberOf(text);
    return n >= 0 &&
           std::find(numbers_.begin(), numbers_.end(), static_cast<uint8_t>(n)) != numbers_.end();
  }
  const std::vector<std::string>& texts = this->texts();
  const auto end = texts.begin() + count();
  return std::find(texts.begin(), end, text) != end;
}

void NumberList::appendText(int32_t n) {
  append(DecimalText(n));
}

int32_t NumberList::takeText(int i) {
  // Read before removal, so a line that is no number fails here and stays in the list.
  const int32_t n = number(i);
  remove(i);
  return n;
}

void NumberList::insert(int i, std::string text) {
  // An index equal to size() appends; one outside the range is ignored and nothing is reported.
  if (i < 0 || i > size()) return;
  const int number = numberOf(text);
  if (compact_ && number >= 0) {
    numbers_.insert(static_cast<size_t>(i), static_cast<uint8_t>(number));
  } else {
    expand();
    std::vector<std::string>& texts = ownTexts();
    texts.insert(texts.begin() + i, std::move(text));
  }
  changed(Property::Lines);
}

void NumberList::remove(int i) {
  if (i < 0 || i >= size()) return;
  if (compact_)
    numbers_.erase(static_cast<size_t>(i));
  else {
    std::vector<std::string>& texts = ownTexts();
    texts.erase(texts.begin() + i);
  }
  changed(Property::Lines);
}

void NumberList::removeFirst(int n) {
  if (n <= 0 || size() == 0) return;
  const auto count = static_cast<size_t>(std::min(n, size()));
  if (compact_)
    numbers_.eraseFirst(count);
  else {
    std::vector<std::string>& texts = ownTexts();
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(count));
  }
  changed(Property::Lines);
}

void NumberList::removeRepeats() {
  if (compact_) {
    uint64_t seen = 0;
    const uint8_t* const kept =
        std::remove_if(numbers_.begin(), numbers_.end(), [&seen](uint8_t n) {
          // One bit per number, which fits as compact values end at 36. For 5, 12, 5 the third
          // finds bit 5 set and is dropped.
          const uint64_t bit = uint64_t{1} << n;
          const bool repeat = (seen & bit) != 0;
          seen |= bit;
          return repeat;
        });
    const auto left = static_cast<size_t>(kept - numbers_.begin());
    if (left == numbers_.size()) return;
    numbers_.truncate(left);
    changed(Property::Lines);
    return;
  }
  std::vector<std::string> kept;
  const int lines = count();
  for (int i = 0; i < lines; ++i) {
    const std::string& line = texts()[static_cast<size_t>(i)];
    if (std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
  }
  // Without repeats the list stays untouched, trailing empty line included. Otherwise it may
  // become compact: "5", "5", "" ends as the single number 5.
  if (static_cast<int>(kept.size()) != lines) assign(kept);
}

int ComboBox::indexOf(std::string_view text) const {
  const auto it = std::find(items_.begin(), items_.end(), text);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

Timer::Timer(ControlRegistry& registry, std::string name, int interval, bool enabled,
             Scheduler& scheduler)
    : ControlWith(registry, std::move(name), ControlKind::Timer, Bounds{}, false,
                  props::Timer{interval}),
      scheduler_(&scheduler) {
  scheduler.attach(*this);
  // A timer starts disabled and is enabled as the form loads.
  Control::setEnabled(false);
  // Goes through the setter from the disabled state, because setting an unchanged value returns
  // early and would not start the timer.
  if (enabled) setEnabled(true);
}

Timer::~Timer() {
  // The pointer is null if the scheduler was destroyed first.
  if (scheduler_) scheduler_->detach(*this);
}

void Timer::restart(int interval) {
  interval_ = interval;
  // A disabled timer just stores the new interval.
  if (enabled() && scheduler_) scheduler_->start(*this);
  changed(Property::Interval);
}

void Timer::backToStart() {
  // Off the schedule first: it may be armed, and its period starts again.
  Control::setEnabled(false);
  // This writes the enabled flag directly, without enabledChanged(), so the timer has to be
  // started by hand afterwards.
  ControlWith::backToStart();
  if (enabled() && scheduler_) scheduler_->start(*this);
}

void Timer::enabledChanged() {
  if (!scheduler_) return;
  if (enabled())
    scheduler_->start(*this);
  else
    scheduler_->stop(*this);
}

}  // namespace kelvora
