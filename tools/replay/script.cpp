/*
 * Turns the text of a script into events, checking each line against the engine's controls on the
 * way. parseScript moves the text to the heap, cuts it into lines and hands those with content to
 * parseLine, which chooses the event by its first word. A "set" line goes on through findSetting
 * and parseSettingValue, which takes the permitted values from the control itself. The events keep
 * views into the stored text, so they must not outlive their Script. The helpers throw bare
 * reasons, and parseScript puts the line number in front.
 */
#include "tools/replay/script.h"

#include "engine/engine.h"
#include "tools/replay/whole_number.h"

namespace kelvora::replay {

namespace {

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
  // The text must not start with a space, or the word comes out empty. "set  SafeLevel 3" gives
  // "set" and leaves "SafeLevel 3".
  size_t end = 0;
  while (end < s.size() && !isSpace(s[end])) ++end;
  rest = trim(s.substr(end));
  return s.substr(0, end);
}

std::string quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// Three items A, B and C read as "A", "B" or "C": the last separator is a word, the earlier ones
// are commas.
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
  for (const Setting& s : kSettings) {
    if (!out.empty()) out += ", ";
    out += s.name;
  }
  return out;
}

// Well-formed UTF-8 without NUL, so that the path passes into the JSON records unchanged.
bool validText(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes, and 0x80 to
    // 0xBF cannot start a character.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
      // would encode a surrogate.
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
      // pass U+10FFFF.
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The character needs extra + 1 bytes from here. With a three-byte lead and two bytes left, 2
    // <= 2 refuses it before the loop reads past the end.
    if (s.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// The input must be trimmed and not empty, since the first character of its first word is read
// unchecked. The line number is left for the caller to fill in.
Event parseLine(std::string_view input, const Engine& engine) {
  Event event;
  event.input = input;
  std::string_view rest;
  const std::string_view word = firstWord(input, rest);

  // A leading digit commits the line to being a spin, so "37" or "12 13" gets the message about
  // spins and not the one about unknown events.
  if (word.front() >= '0' && word.front() <= '9') {
    const std::optional<uint64_t> n = parseWholeNumber(word, kNumbers - 1);
    if (!rest.empty() || !n)
      throw ScriptError(quoted(input) + " is not a spin: a spin is a number from 0 to 36 " +
                        "in plain decimal, alone on its line");
    event.kind = EventKind::Spin;
    event.value = static_cast<int>(*n);
    return event;
  }
  if (word == "undo" || word == "reset") {
    if (!rest.empty()) throw ScriptError(quoted(word) + " takes nothing after it");
    event.kind = word == "undo" ? EventKind::Undo : EventKind::Reset;
    return event;
  }
  if (word == "save") {
    if (rest.empty()) throw ScriptError("\"save\" needs the path of the file to write");
    if (!validText(rest)) throw ScriptError("the path after \"save\" is not UTF-8 text");
    event.kind = EventKind::Save;
    // The path is the whole rest of the line, so inner spaces belong to it: "save my log.txt"
    // writes "my log.txt".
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
    // Only the name is split off, so an item text of several words stays whole in value.
    const std::string_view name = firstWord(rest, value);
    if (name.empty()) throw ScriptError("\"set\" needs a control and a value");
    const Setting* setting = findSetting(name);
    if (!setting)
      throw ScriptError(quoted(name) + " is not a setting; the settings are " + settingNames());
    event.kind = EventKind::Set;
    event.setting = setting;
    event.value = parseSettingValue(*setting, value, engine);
    return event;
  }
  throw ScriptError(quoted(word) + " is not an event: a line is a number from 0 to 36, " +
                    "undo, reset, save PATH, set CONTROL VALUE or wait MS");
}

}  // namespace

const Setting* findSetting(std::string_view name) {
  // The loop variable must be a reference: the returned pointer has to point into kSettings,
  // because settingIndex subtracts the start of the array from it.
  for (const Setting& s : kSettings)
    if (s.name == name) return &s;
  return nullptr;
}

SettingBounds settingBounds(const Setting& setting, const Engine& engine) {
  // The result is dereferenced at once, so each name in kSettings must be that of a control the
  // engine has.
  const Control& control = *engine.find(setting.name);
  switch (control.kind()) {
    case ControlKind::ComboBox:
      // Items are numbered from 0, so a list of four gives the bounds 0 to 3.
      return {0, static_cast<int64_t>(static_cast<const ComboBox&>(control).items().size()) - 1};
    case ControlKind::TrackBar: {
      const auto& bar = static_cast<const TrackBar&>(control);
      return {bar.min(), bar.max()};
    }
    case ControlKind::SpinEdit: {
      const auto& edit = static_cast<const SpinEdit&>(control);
      return {edit.minValue(), edit.maxValue()};
    }
    default:
      return {0, 1};  // a check box
  }
}

// An item text is turned into its index, so the caller gets an int of the same meaning whether the
// list is set by text or by number.
int parseSettingValue(const Setting& setting, std::string_view value, const Engine& engine) {
  const std::string name(setting.name);
  if (setting.form == ValueForm::ItemText) {
    const auto& box = static_cast<const ComboBox&>(*engine.find(setting.name));
    const int index = box.indexOf(value);
    if (index >= 0) return index;
    throw ScriptError(name + " takes " + joinItems(box.items()) + ", not " + quoted(value));
  }
  const SettingBounds bounds = settingBounds(setting, engine);
  // The parser applies the upper bound and the next line the lower one. With bounds 1 to 10, "0"
  // parses but is then refused.
  const std::optional<uint64_t> v = parseWholeNumber(value, static_cast<uint64_t>(bounds.max));
  if (v && static_cast<int64_t>(*v) >= bounds.min) return static_cast<int>(*v);
  const std::string range = setting.form == ValueForm::Flag
                                ? "0 or 1"
                                : std::to_string(bounds.min) + " to " + std::to_string(bounds.max);
  throw ScriptError(name + " takes " + range + ", not " + quoted(value));
}

Script parseScript(std::string text, const Engine& engine) {
  Script script;
  // A string held directly in Script could keep a short text inside itself, and moving the Script
  // would then leave the events' views dangling.
  script.text = std::make_unique<const std::string>(std::move(text));
  const std::string_view all = *script.text;
  int64_t lineNumber = 0;
  size_t begin = 0;
  while (begin < all.size()) {
    size_t end = all.find('\n', begin);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(begin, end - begin);
    begin = end + 1;
    ++lineNumber;
    // The CR has to go before trim, which does not treat it as a space and would stop at it,
    // leaving the spaces before it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    // This test follows the trim, so an indented "#" also starts a comment. A "#" after an event
    // is not one and stays part of the line.
    if (line.empty() || line.front() == '#') continue;
    try {
      Event event = parseLine(line, engine);
      event.line = lineNumber;
      script.events.push_back(event);
    } catch (const ScriptError& e) {
      throw ScriptError("line " + std::to_string(lineNumber) + ": " + e.what());
    }
  }
  return script;
}

}  // namespace kelvora::replay
