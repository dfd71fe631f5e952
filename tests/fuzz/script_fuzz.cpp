// SPDX-License-Identifier: GPL-3.0-or-later
// The script parser on any bytes: it reads a script or refuses it with
// "line K: ..." and a short, clean message; the events it reads again while
// playing are the ones it checked, each well formed (a line of several
// numbers gives a spin for each, at that line); the check of the
// timeline refuses rather than overflows. Read passing over the bad lines, it
// never refuses, and gives the same events when no line was bad; a walk
// started from where another stands goes on as that one does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "session/excerpt.h"
#include "session/script.h"
#include "tests/fuzz/fuzz_check.h"

namespace kelvora::fuzz {
namespace {

using session::Event;
using session::EventKind;
using session::ScriptError;

const Engine& engine() {
  static VirtualScheduler clock;
  static const Engine instance(clock);
  return instance;
}

// A refusal names its line and quotes only a short, printable excerpt: at
// most kExcerptLength characters of the script, each printed in 8 bytes at
// the most (a C1 control's two escapes), beside the parser's own words.
void checkRefusal(const std::string& message) {
  check(message.rfind("line ", 0) == 0, "a refusal starts with \"line K: \"", message);
  check(message.find(": ") != std::string::npos, "a refusal says why after its line", message);
  check(message.size() < 8 * session::kExcerptLength + 300, "a refusal is short", message);
  check(session::validText(message), "a refusal is UTF-8 without NUL", message);
  for (const char c : message)
    check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a refusal holds no control byte",
          message);
}

void checkEvent(const Event& event, const Event* previous) {
  // Only a line of numbers holds several events, one a number.
  const bool sameLine = previous && event.line == previous->line;
  check(!previous || event.line > previous->line ||
            (sameLine && event.kind == EventKind::Spin && previous->kind == EventKind::Spin),
        "events come in the order of their lines");
  check(!event.input.empty(), "an event has its line's text");
  check(event.input.front() != ' ' && event.input.back() != ' ', "an event's text is trimmed");
  if (event.kind == EventKind::Spin)
    check(event.input.find_first_of(" \t,;") == std::string_view::npos,
          "a spin's text is its number alone");
  switch (event.kind) {
    case EventKind::Spin:
      check(event.value >= 0 && event.value <= 36, "a spin is a number 0 to 36");
      break;
    case EventKind::Wait:
      check(event.ms >= 0 && event.ms <= session::kMaxWaitMs, "a wait is within its bounds");
      break;
    case EventKind::Save:
      check(!event.path.empty() && session::validText(event.path), "a save's path is UTF-8");
      break;
    case EventKind::Set: {
      check(event.setting != nullptr, "a set names its setting");
      const SettingRange range = event.setting->range(engine());
      check(event.value >= range.min && event.value <= range.max, "a set's value is in range");
      break;
    }
    case EventKind::Undo:
    case EventKind::Redo:
    case EventKind::Reset:
      break;
  }
}

}  // namespace
}  // namespace kelvora::fuzz

namespace kelvora::fuzz {
namespace {

// Walks the events of `script`, each checked; returns them with their lines.
std::vector<std::pair<int64_t, std::string>> walk(const session::Script& script) {
  std::vector<std::pair<int64_t, std::string>> seen;
  int64_t spins = 0;
  Event previous;
  for (const Event& event : script) {
    checkEvent(event, seen.empty() ? nullptr : &previous);
    previous = event;
    seen.emplace_back(event.line, std::string(event.input));
    if (event.kind == EventKind::Spin) ++spins;
  }
  check(static_cast<int64_t>(seen.size()) == script.size(),
        "the events played are the events checked");
  check(spins == script.spins(), "the spins played are the spins counted");
  // From the position after the middle event, the rest of the walk again.
  if (!seen.empty()) {
    auto it = script.begin();
    for (size_t k = 0; k < seen.size() / 2; ++k) ++it;
    size_t k = seen.size() / 2 + 1;
    for (auto rest = script.from(it.position()); rest != script.end(); ++rest, ++k)
      check(k < seen.size() && rest->line == seen[k].first && rest->input == seen[k].second,
            "a walk from a position goes on as the walk it was taken from");
    check(k == seen.size(), "a walk from a position reaches the end");
  }
  return seen;
}

}  // namespace
}  // namespace kelvora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvora;
  using namespace kelvora::fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);
  session::Script skipping;
  try {
    skipping = session::parseScript(text, engine(), session::BadLines::Skip);
  } catch (const ScriptError& e) {
    check(false, "a script read passing over bad lines is never refused", e.what());
  }
  const auto kept = walk(skipping);
  check(skipping.firstSkippedLines().size() ==
            std::min<size_t>(static_cast<size_t>(skipping.skippedLines()),
                             session::Script::kSkippedLinesNamed),
        "the notice names the first skipped lines");
  session::Script script;
  try {
    script = session::parseScript(text, engine());
  } catch (const ScriptError& e) {
    checkRefusal(e.what());
    check(skipping.skippedLines() > 0, "a refused script has a line to skip");
    return 0;
  }
  check(skipping.skippedLines() == 0, "a script read whole has no bad line");
  check(walk(script) == kept, "a script with no bad line reads the same either way");
  // From the first and from the last moment a session may start.
  for (const int64_t startMs : {int64_t{0}, session::kLatestMs - 999}) {
    for (const int64_t pauseMs : {int64_t{0}, int64_t{2'147'483'647}}) {
      try {
        session::checkTimeline(script, startMs, pauseMs);
      } catch (const ScriptError& e) {
        checkRefusal(e.what());
      }
    }
  }
  return 0;
}
