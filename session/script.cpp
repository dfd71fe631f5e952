// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/script.h"

#include <algorithm>
#include <cctype>

#include "engine/convert.h"
#include "engine/engine.h"
#include "session/excerpt.h"

namespace kelvora::session {

namespace {

// Turns the text of a script into events in two passes over the same text. parseScript first walks
// it with nextEventLine and checkLine and keeps only counts and the numbers of the first skipped
// lines. Script::Iterator later walks the unchanged text again and builds one Event at a time,
// relying on the first pass having checked the lines. Both passes read setting values through the
// script's SettingRules. The timeline and settings checks and spinsOf walk a finished Script from
// its first event and throw at the first event they refuse.
bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first word; `rest` keeps what follows, trimmed.
std::string_view firstWord(std::string_view s, std::string_view& rest) {
  size_t end = 0;
  while (end < s.size() && !isSpace(s[end])) ++end;
  rest = trim(s.substr(end));
  return s.substr(0, end);
}

// A text of the line, as the messages quote it.
std::string quoted(std::string_view s) {
  return '"' + excerpt(s) + '"';
}

// Three items come out as "a", "b" or "c": a comma before the second, " or " before the last.
std::string joinItems(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " or " : ", ";
    out += quoted(items[i]);
  }
  return out;
}

std::string settingNames() {
  std::string out;
  for (const PlayerSetting& s : kPlayerSettings) {
    if (!out.empty()) out += ", ";
    out += s.name();
  }
  return out;
}

// A line that starts with a digit holds numbers only: one or several,
// separated by commas, semicolons or blanks, as other trackers export them.
bool isNumberLine(std::string_view line) {
  // Only the first character decides. "-5" therefore goes to parseLine, which refuses it as an
  // unknown word, while "5x" stays a number line and fails in spinEvent.
  return !line.empty() && line.front() >= '0' && line.front() <= '9';
}

bool isSeparator(char c) {
  return c == ',' || c == ';';
}

// Takes the next number off the front of `numbers`, the rest of a number
// line; false at the line's end. Blanks around a comma or semicolon, and one
// at the end of the line, are allowed; two with nothing between are not.
bool nextNumber(std::string_view& numbers, std::string_view& number) {
  if (numbers.empty()) return false;
  size_t end = 0;
  while (end < numbers.size() && !isSpace(numbers[end]) && !isSeparator(numbers[end])) ++end;
  number = numbers.substr(0, end);
  numbers = trim(numbers.substr(end));
  // One separator goes together with the blanks around it: "4 , 7" gives 4 and leaves "7", and
  // "4," leaves nothing. In "4,,7" the text after the first comma starts with another one, so the
  // line is refused.
  if (!numbers.empty() && isSeparator(numbers.front())) {
    numbers = trim(numbers.substr(1));
    if (!numbers.empty() && isSeparator(numbers.front()))
      throw ScriptError("two separators with no number between them, after " + quoted(number));
  }
  return true;
}

// The event's input is this one number, not the whole line it stood on. Its line number stays 0
// until Iterator::operator++ fills it in.
Event spinEvent(std::string_view number) {
  const std::optional<uint64_t> n = parseDigits(number, kNumbers - 1);
  if (!n)
    throw ScriptError(quoted(number) + " is not a spin: a spin is a number from 0 to 36 " +
                      "(several on a line are separated by commas, semicolons or spaces)");
  Event event;
  event.input = number;
  event.kind = EventKind::Spin;
  event.value = static_cast<int>(*n);
  return event;
}

// Words are matched in their exact letter case. The event's input and path are views into the
// caller's text, so that text must outlive the event.
Event parseLine(std::string_view input, const SettingRules& rules) {
  Event event;
  event.input = input;
  std::string_view rest;
  const std::string_view word = firstWord(input, rest);

  if (word == "undo" || word == "redo" || word == "reset") {
    if (!rest.empty()) throw ScriptError(quoted(word) + " takes nothing after it");
    event.kind = word == "undo"   ? EventKind::Undo
                 : word == "redo" ? EventKind::Redo
                                  : EventKind::Reset;
    return event;
  }
  if (word == "save") {
    if (rest.empty()) throw ScriptError("\"save\" needs the path of the file to write");
    // Checked, so that the path passes into the JSON records unchanged.
    if (!validText(rest)) throw ScriptError("the path after \"save\" is not UTF-8 text");
    event.kind = EventKind::Save;
    // Everything after the word is the path, inner blanks included: "save my log.txt" writes to
    // "my log.txt".
    event.path = rest;
    return event;
  }
  if (word == "wait") {
    const std::optional<uint64_t> ms = parseWholeNumber(rest, kMaxWaitMs);
    if (!ms)
      throw ScriptError("\"wait\" takes a number of milliseconds from 0 to " +
                        std::to_string(kMaxWaitMs) + " in plain decimal, not " + quoted(rest));
    event.kind = EventKind::Wait;
    event.ms = static_cast<int64_t>(*ms);
    return event;
  }
  if (word == "set") {
    std::string_view value;
    // The name is one word and the value is all that follows it, so an item's text may contain
    // blanks.
    const std::string_view name = firstWord(rest, value);
    if (name.empty()) throw ScriptError("\"set\" needs a control and a value");
    const PlayerSetting* setting = findSetting(name);
    if (!setting)
      throw ScriptError(quoted(name) + " is not a setting; the settings are " + settingNames());
    event.kind = EventKind::Set;
    event.setting = setting;
    event.value = rules.parse(*setting, value);
    return event;
  }
  throw ScriptError(quoted(word) + " is not an event: a line is a number from 0 to 36, " +
                    "undo, redo, reset, save PATH, set CONTROL VALUE or wait MS");
}

}  // namespace

// Asks the engine's controls once, so that checking many set lines needs no further calls to the
// engine. Item texts are kept only for ItemText settings, the one form whose values are compared
// with them.
SettingRules::SettingRules(const Engine& engine) {
  for (const PlayerSetting& setting : kPlayerSettings) {
    const size_t k = indexOf(setting);
    ranges_[k] = setting.range(engine);
    if (setting.form() == ValueForm::ItemText) items_[k] = setting.items(engine);
  }
}

int SettingRules::parse(const PlayerSetting& setting, std::string_view value) const {
  const size_t k = indexOf(setting);
  const std::string name(setting.name());
  if (setting.form() == ValueForm::ItemText) {
    const std::vector<std::string>& items = items_[k];
    // The text must match in full, letter case included; the looser matching of itemNamed serves
    // only parseStartValue. The result is the item's position in the list.
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == value) return static_cast<int>(i);
    throw ScriptError(name + " takes " + joinItems(items) + ", not " + quoted(value));
  }
  const SettingRange& range = ranges_[k];
  if (setting.form() == ValueForm::Amount) {
    // The control's 0 is "not set": an amount given is at least 1.
    if (const std::optional<uint64_t> v = parseWholeNumber(value, ~uint64_t{0}); v && *v >= 1) {
      // The number was parsed against the full 64-bit range, so one that is merely too large gets
      // its own message. With a largest amount of 1000, 5000 is refused here, while 0 and "abc"
      // drop to the message below.
      if (*v <= static_cast<uint64_t>(range.max)) return static_cast<int>(*v);
      throw ScriptError(name + " " + quoted(value) + " is past the largest amount it takes, " +
                        std::to_string(range.max));
    }
    throw ScriptError(name + " takes an amount from 1 to " + std::to_string(range.max) +
                      " in plain decimal, not " + quoted(value));
  }
  const std::optional<uint64_t> v = parseWholeNumber(value, static_cast<uint64_t>(range.max));
  // The parse has already enforced the upper bound, so only the lower one is left to test. In a
  // range of 5 to 20, 21 gives no number and 3 gives one that fails here.
  if (v && static_cast<int64_t>(*v) >= range.min) return static_cast<int>(*v);
  const std::string bounds = setting.form() == ValueForm::Flag
                                 ? "0 or 1"
                                 : std::to_string(range.min) + " to " + std::to_string(range.max);
  throw ScriptError(name + " takes " + bounds + ", not " + quoted(value));
}

// The settings are tested after every set line, not only as they stand at the end. From a bankroll
// of 100, a line setting the stop-loss to 200 is refused even if the next line raises the bankroll
// to 500.
void checkSettingsTogether(const Script& script, const SettingValues& start) {
  SettingValues values = start;
  for (const Event& event : script) {
    if (event.kind != EventKind::Set) continue;
    values[indexOf(*event.setting)] = event.value;
    if (const std::optional<SettingsRefusal> refusal = refuseTogether(values))
      throw ScriptError("line " + std::to_string(event.line) + ": " +
                        std::string(refusal->setting->name()) + ": " + refusal->reason);
  }
}

// Builds the rules for all settings to read one value, which suits a few options; a script keeps
// one SettingRules for all its lines.
int parseSettingValue(const PlayerSetting& setting, std::string_view value, const Engine& engine) {
  return SettingRules(engine).parse(setting, value);
}

namespace {

char lower(char c) {
  // std::tolower is undefined for negative values other than EOF, and a plain char above 127 may
  // be negative, hence the cast.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Whether `text` starts with `start`, letter case aside.
bool startsWithAnyCase(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (size_t i = 0; i < start.size(); ++i)
    if (lower(text[i]) != lower(start[i])) return false;
  return true;
}

}  // namespace

int itemNamed(const std::vector<std::string>& items, std::string_view value) {
  // An empty value would count as the start of every item.
  if (value.empty()) return -1;
  // Holds -1 while nothing matches, the index after one match, and -2 once a second item starts
  // the same way. Further matches leave it at -2.
  int found = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    // With equal lengths a matching start is the whole text. This wins at once, even over longer
    // items seen before: for "A10" and "A1", the value "a1" gives 1.
    if (items[i].size() == value.size() && startsWithAnyCase(items[i], value))
      return static_cast<int>(i);
    if (startsWithAnyCase(items[i], value)) found = found == -1 ? static_cast<int>(i) : -2;
  }
  return found < 0 ? -1 : found;
}

int parseStartValue(const PlayerSetting& setting, std::string_view value, const Engine& engine) {
  if (setting.kind() == ControlKind::ComboBox) {
    const std::vector<std::string>& items = setting.items(engine);
    const int item = itemNamed(items, value);
    // The item's text is tried before its index. What was found is rewritten as the strict form
    // that SettingRules::parse expects: the index in digits, or the text in its own letter case.
    if (item >= 0) {
      const std::string canonical = setting.form() == ValueForm::ItemIndex
                                        ? std::to_string(item)
                                        : items[static_cast<size_t>(item)];
      return parseSettingValue(setting, canonical, engine);
    }
    // Reached when no single item was named. A valid index passes on to the ordinary parse below;
    // otherwise the message lists each index with its text, which the ordinary one would not show.
    if (setting.form() == ValueForm::ItemIndex && !parseWholeNumber(value, items.size() - 1)) {
      std::string names;
      for (size_t i = 0; i < items.size(); ++i)
        names.append(i == 0 ? "" : ", ").append(std::to_string(i) + " \"" + items[i] + "\"");
      throw ScriptError(std::string(setting.name()) + " takes 0 to " +
                        std::to_string(items.size() - 1) + " or an item's text (" + names +
                        "), not \"" + excerpt(value) + "\"");
    }
  }
  return parseSettingValue(setting, value, engine);
}

namespace {

// The next line of `all` from `begin` that holds an event, trimmed, with its
// number; `begin` moves past it. False when no such line is left.
bool nextEventLine(std::string_view all, size_t& begin, int64_t& lineNumber,
                   std::string_view& line) {
  while (begin < all.size()) {
    size_t end = all.find('\n', begin);
    if (end == std::string_view::npos) end = all.size();
    line = all.substr(begin, end - begin);
    // After a last line without a newline this is one past the size of the text, which the loop's
    // test treats as the end.
    begin = end + 1;
    // Blank and comment lines count too, so the number agrees with what an editor shows.
    ++lineNumber;
    // The carriage return must go before the trim: isSpace does not count it as a blank, so it
    // would shield the blanks before it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (!line.empty() && line.front() != '#') return true;
  }
  return false;
}

// The spins of an event line, each checked; throws ScriptError for a bad line.
int64_t checkLine(std::string_view line, const SettingRules& rules) {
  // Zero stands for "one event that is not a spin". A number line starts with a digit, so it
  // yields at least one spin or throws.
  if (!isNumberLine(line)) {
    parseLine(line, rules);
    return 0;
  }
  int64_t spins = 0;
  std::string_view number;
  while (nextNumber(line, number)) {
    spinEvent(number);
    ++spins;
  }
  return spins;
}

// Lets the iterator pass over the same lines that parseScript skipped, without a stored list of
// them.
bool readsWhole(std::string_view line, const SettingRules& rules) {
  try {
    checkLine(line, rules);
    return true;
  } catch (const ScriptError&) {
    return false;
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// The members start in the order they are declared, so text_ is already filled when start_ looks
// for the byte-order mark in it.
Script::Script(std::string text, const Engine& engine, BadLines bad)
    : text_(std::make_unique<const std::string>(std::move(text))),
      rules_(std::make_unique<const SettingRules>(engine)),
      start_(text_->starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0),
      skipBad_(bad == BadLines::Skip) {}

Script parseScript(std::string text, const Engine& engine, BadLines bad) {
  Script script(std::move(text), engine, bad);
  const std::string_view all = *script.text_;
  int64_t lineNumber = 0;
  size_t begin = script.start_;
  std::string_view line;
  while (nextEventLine(all, begin, lineNumber, line)) {
    try {
      // The whole line is checked before anything is counted, so "7, 99, 8" adds nothing when bad
      // lines are skipped. "1, 2, 3" adds 3 to both counts, and "undo" adds 1 to the size alone.
      const int64_t spins = checkLine(line, *script.rules_);
      script.spins_ += spins;
      script.size_ += spins > 0 ? spins : 1;
    } catch (const ScriptError& e) {
      if (!script.skipBad_)
        throw ScriptError("line " + std::to_string(lineNumber) + ": " + e.what());
      if (script.firstSkipped_.size() < Script::kSkippedLinesNamed)
        script.firstSkipped_.push_back(lineNumber);
      ++script.skipped_;
    }
  }
  return script;
}

std::string Script::skippedNotice() const {
  if (skipped_ == 0) return {};
  std::string out =
      "skipped " + std::to_string(skipped_) + (skipped_ == 1 ? " bad line: " : " bad lines: ");
  // More lines were skipped than are named. Eight bad lines may read "skipped 8 bad lines: the
  // first at 1, 4, 6, 9 and 12".
  if (skipped_ > static_cast<int64_t>(firstSkipped_.size())) out += "the first at ";
  for (size_t i = 0; i < firstSkipped_.size(); ++i) {
    if (i > 0) out += i + 1 == firstSkipped_.size() ? " and " : ", ";
    out += std::to_string(firstSkipped_[i]);
  }
  return out;
}

std::vector<uint8_t> spinsOf(const Script& script) {
  std::vector<uint8_t> spins;
  spins.reserve(static_cast<size_t>(script.size()));
  for (const Event& event : script) {
    if (event.kind != EventKind::Spin)
      throw ScriptError("line " + std::to_string(event.line) + ": " + quoted(event.input) +
                        " is not a spin: a numbers log holds numbers from 0 to 36 and nothing "
                        "else");
    // spinEvent has limited the value to 0 to 36, so it fits in a byte.
    spins.push_back(static_cast<uint8_t>(event.value));
  }
  return spins;
}

void checkRandomTimeline(uint64_t spins, int64_t startMs, int64_t pauseMs,
                         std::string_view option) {
  // With no pause every spin falls at the start, so only the start matters. A zero pause that gets
  // past this line has a start beyond kLatestMs, and the choice below then gives 0 without
  // dividing.
  if (spins == 0 || (pauseMs == 0 && startMs <= kLatestMs)) return;
  // How many spins fit: the first at the start, each later one a pause on.
  const uint64_t last =
      startMs > kLatestMs ? 0 : static_cast<uint64_t>((kLatestMs - startMs) / pauseMs) + 1;
  // With 500 ms left and a pause of 200, 500 / 200 + 1 = 3 spins fit, at 0, 200 and 400; the
  // fourth is the one named.
  if (spins > last)
    throw ScriptError(std::string(option) + ": spin " + std::to_string(last + 1) +
                      " would come after the year 9999 (the start time and the pauses add up "
                      "past 9999-12-31 23:59:59.999 UTC)");
}

void checkTimeline(const Script& script, int64_t startMs, int64_t pauseMs) {
  // Every step stays below kLatestMs plus one pause and one wait: far from overflow.
  int64_t doneMs = startMs - pauseMs;
  for (const Event& event : script) {
    // The clock was set one pause early, so this brings the first event to startMs. From 1000 with
    // a pause of 100, a first "wait 50" is done at 1050 and the next event comes at 1150.
    doneMs += pauseMs;
    if (event.kind == EventKind::Wait) doneMs += event.ms;
    if (doneMs > kLatestMs)
      throw ScriptError("line " + std::to_string(event.line) +
                        ": time would run past the year 9999 here (the start time, the pauses " +
                        "and the waits so far add up past 9999-12-31 23:59:59.999 UTC)");
  }
}

Script::Iterator::Iterator(const Script& script, size_t next) : script_(&script), next_(next) {
  // begin() must already stand on an event, so the first one is read here; npos makes the end
  // iterator, which reads nothing.
  if (next_ != std::string_view::npos) ++*this;
}

Script::Iterator::Iterator(const Script& script, const Position& at)
    : script_(&script), next_(at.next), lineNumber_(at.line) {
  if (at.numbers != std::string_view::npos && script_->text_) {
    // The rest of the number line, cut as nextEventLine cut the line.
    const std::string_view all = *script_->text_;
    // The next line starts one past the newline, so the current line ends at next_ - 1. On a last
    // line without a newline that is the size of the text.
    const size_t end = std::min(next_ - 1, all.size());
    std::string_view rest = all.substr(at.numbers, end - at.numbers);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    numbers_ = trim(rest);
  }
  ++*this;
}

Script::Position Script::Iterator::position() const {
  // numbers_ is a view into the script's text, so its distance from the start of the text can be
  // kept as a plain offset. An empty view has no place worth keeping.
  const size_t numbers = numbers_.empty()
                             ? std::string_view::npos
                             : static_cast<size_t>(numbers_.data() - script_->text_->data());
  return {next_, numbers, lineNumber_};
}

Script::Iterator& Script::Iterator::operator++() {
  // Every line was checked when the script was read, so nothing here fails.
  std::string_view number;
  // The numbers left on the current line come first; a new line is read only when they are used
  // up.
  if (nextNumber(numbers_, number)) {
    event_ = spinEvent(number);
  } else {
    std::string_view line;
    do {
      if (!script_->text_ || !nextEventLine(*script_->text_, next_, lineNumber_, line)) {
        // numbers_ is empty by now, so the iterator equals end(). A default-made Script has no
        // text and comes straight here.
        next_ = std::string_view::npos;
        return *this;
      }
    } while (script_->skipBad_ && !readsWhole(line, *script_->rules_));
    if (isNumberLine(line)) {
      numbers_ = line;
      nextNumber(numbers_, number);
      event_ = spinEvent(number);
    } else {
      event_ = parseLine(line, *script_->rules_);
    }
  }
  // All spins of one number line carry the same line number.
  event_.line = lineNumber_;
  return *this;
}

}  // namespace kelvora::session
