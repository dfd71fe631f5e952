// SPDX-License-Identifier: GPL-3.0-or-later
// The session journal's reader and player on any bytes: a journal is read,
// or refused with its line, never crashes; what it reads is what the text
// holds; its lines are played on the engine, or one is refused with its line,
// and what was under way where they stop runs to its end, as a resume runs it.
//
// What must hold: a refusal names its line ("line K: ..."), the first that
// does not read; the whole lines read end where a line ends; only bytes
// without a line end after them are a torn tail; every line read, written
// again, reads back the same; the player refuses a line only with that
// line's number, and plays none of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/journal.h"
#include "session/journal_player.h"
#include "tests/fuzz/fuzz_check.h"

namespace kelvora::fuzz {
namespace {

bool sameLine(const session::JournalLine& a, const session::JournalLine& b) {
  return a.ms == b.ms && a.kind == b.kind && a.name == b.name && a.value == b.value &&
         a.text == b.text;
}

void checkReading(std::string_view text, const session::Journal& journal) {
  check(journal.wholeBytes <= text.size(), "the whole lines lie within the text");
  check(journal.wholeBytes == 0 || text[journal.wholeBytes - 1] == '\n',
        "the whole lines end where a line ends");
  const std::string_view rest = text.substr(journal.wholeBytes);
  if (!journal.problem.empty()) {
    check(!journal.tornTail, "a refused journal has no torn tail");
    const std::string expected =
        "line " + std::to_string(journal.lines.size() + (journal.format == 0 ? 1 : 2)) + ": ";
    check(journal.problem.rfind(expected, 0) == 0, "a refusal names the first line that fails",
          journal.problem);
    check(rest.find('\n') != std::string_view::npos, "a line refused is a whole one",
          journal.problem);
  } else if (journal.tornTail) {
    check(rest.find('\n') == std::string_view::npos, "only bytes with no line end are torn");
  } else {
    check(rest.empty(), "a journal read whole reads every byte");
  }
  int64_t number = 1;
  for (const session::JournalLine& line : journal.lines) {
    check(line.number == ++number, "the lines are numbered from the header's 1");
    const session::Journal again =
        session::readJournal(session::headerLine(journal.startMs) + session::formatLine(line));
    check(again.problem.empty() && again.lines.size() == 1 && sameLine(again.lines[0], line),
          "a line written again reads back the same", session::formatLine(line));
  }
}

void checkPlaying(const session::Journal& journal) {
  session::PlayedJournal session(journal);
  session::JournalPlayer& player = session.player();
  while (!player.atEnd()) {
    const size_t next = player.next();
    if (player.playNext()) continue;
    check(player.next() == next, "a line refused plays nothing");
    const std::string expected = "line " + std::to_string(journal.lines[next].number) + ": ";
    check(player.problem().rfind(expected, 0) == 0, "the player names the line it refuses",
          player.problem());
    return;
  }
  session.rest();
  check(!session.engine().inputLocked() && session.engine().typedWaiting().empty(),
        "what was under way has run to its end");
}

}  // namespace
}  // namespace kelvora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvora;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const session::Journal journal = session::readJournal(text);
  fuzz::checkReading(text, journal);
  if (journal.format != 0) fuzz::checkPlaying(journal);
  return 0;
}
