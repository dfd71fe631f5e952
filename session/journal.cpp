// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "engine/convert.h"
#include "session/checksum.h"
#include "session/excerpt.h"
#include "session/time_limits.h"

namespace kelvora::session {

namespace {

// Turns session events into checked lines of text and back. To write, an input or a tick becomes a
// JournalLine, whose body is put together word by word and sealed with a hash. To read, the text
// is split at line ends, each hash is tested before the body is parsed, and the first line that
// fails ends the reading. Both directions share this table, indexed by the number of the LineKind,
// so its order must be that of the enum.
constexpr std::array<std::string_view, 10> kWords{
    "click", "select", "position", "check", "value", "typed", "tick", "chose", "save-error", "end"};

constexpr std::string_view kCheckMark = " #";
constexpr size_t kCheckLength = kCheckMark.size() + 8;

void appendInt(std::string& out, int64_t value) {
  // The longest int64_t, -9223372036854775808, takes 20 characters, so the conversion cannot run
  // out of room and its error code needs no test.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Escaping line feeds keeps a text from ending its line early. The backslash is doubled so that a
// path that really holds the characters \x41 does not read back as "A". Bytes from 0x80 up pass
// unchanged, so UTF-8 stays readable.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (u < 0x20 || u == 0x7F) {
      appendHexEscape(out, u);
    } else {
      out += c;
    }
  }
}

// Capitals give -1 too, so a check or an escape written with A to F is refused.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // appendEscaped() leaves no control byte bare, so one found here did not come from it.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexDigit(text[i + 2]) >= 0 &&
               hexDigit(text[i + 3]) >= 0) {
      // For \x41 this is 4 * 16 + 1 = 65, "A". Any byte value is accepted, not just those the
      // writer escapes; the loop's own ++i then steps over the fourth character.
      out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string withCheck(std::string body) {
  // Hashed before the mark is added, so the check covers the body alone, which is what
  // checkedBody() hashes again.
  const uint32_t check = fnv1a<uint32_t>(body);
  body += kCheckMark;
  appendHex(body, check, 8);
  body += '\n';
  return body;
}

// The text before the check, if the line (without its end) carries a right one.
std::optional<std::string_view> checkedBody(std::string_view line) {
  // Keeps the subtraction below from wrapping round: the mark and its digits take 2 + 8 = 10
  // bytes.
  if (line.size() < kCheckLength) return std::nullopt;
  const std::string_view body = line.substr(0, line.size() - kCheckLength);
  const std::string_view check = line.substr(body.size());
  if (check.substr(0, kCheckMark.size()) != kCheckMark) return std::nullopt;
  uint32_t value = 0;
  for (char c : check.substr(kCheckMark.size())) {
    const int digit = hexDigit(c);
    if (digit < 0) return std::nullopt;
    // Eight digits of four bits fill the 32 bits exactly, so none is shifted out.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  if (value != fnv1a<uint32_t>(body)) return std::nullopt;
  return body;
}

// Cuts the first word off `rest` and drops one space: "5 tick T" gives "5" and leaves "tick T".
// Without a space the word is all of it and `rest` becomes empty; two spaces in a row give an
// empty word.
std::string_view nextWord(std::string_view& rest) {
  const size_t space = rest.find(' ');
  const std::string_view word = rest.substr(0, space);
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  return word;
}

// No space may be in a name, because the body is split at spaces.
bool isName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// One event line's body; the reason it is no line otherwise.
std::optional<JournalLine> parseBody(std::string_view body, std::string& why) {
  JournalLine line;
  std::string_view rest = body;
  const std::optional<int64_t> ms = parseWholeNumber<int64_t>(nextWord(rest), 0, kLatestMs);
  if (!ms) {
    why = "no time (milliseconds since 1970) at its start";
    return std::nullopt;
  }
  line.ms = *ms;
  const std::string_view word = nextWord(rest);
  size_t kind = 0;
  while (kind < kWords.size() && kWords[kind] != word) ++kind;
  if (kind == kWords.size()) {
    why = "no such event";
    return std::nullopt;
  }
  // The index found is the enum's number: "tick" stands at index 6, which is LineKind::Tick.
  line.kind = static_cast<LineKind>(kind);
  switch (line.kind) {
    case LineKind::Click:
    case LineKind::Tick:
      // All that is left is taken as the name, so a further word after it brings in a space and
      // isName() refuses the line.
      line.name = std::string(rest);
      if (!isName(line.name)) {
        why = "no control named";
        return std::nullopt;
      }
      return line;
    case LineKind::Select:
    case LineKind::Position:
    case LineKind::Check:
    case LineKind::Value: {
      line.name = std::string(nextWord(rest));
      const std::optional<int> value = parseWholeNumber<int>(rest, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max());
      if (!isName(line.name) || !value) {
        why = "a control and a whole number are wanted";
        return std::nullopt;
      }
      line.value = *value;
      return line;
    }
    case LineKind::Typed: {
      const std::optional<int> number = parseWholeNumber<int>(rest, 0, 36);
      if (!number) {
        why = "a number of the wheel (0 to 36) is wanted";
        return std::nullopt;
      }
      line.value = *number;
      return line;
    }
    case LineKind::Chose:
    case LineKind::SaveError: {
      // The rest is not split, so a path keeps its spaces. An empty rest is valid and gives an
      // empty text.
      std::optional<std::string> text = unescaped(rest);
      if (!text) {
        why = "a text with a bad escape";
        return std::nullopt;
      }
      line.text = std::move(*text);
      return line;
    }
    case LineKind::End:
      if (!rest.empty()) {
        why = "nothing may follow \"end\"";
        return std::nullopt;
      }
      return line;
  }
  return std::nullopt;
}

// The line of each kind of user's input.
struct InputLine {
  UserInput::Kind input;
  LineKind line;
};
// Searched both ways, by inputLine() and by inputKind(). Its rows cover the kinds for which
// isInput() is true.
constexpr std::array<InputLine, 6> kInputLines{{
    {UserInput::Kind::Click, LineKind::Click},
    {UserInput::Kind::Select, LineKind::Select},
    {UserInput::Kind::Position, LineKind::Position},
    {UserInput::Kind::Check, LineKind::Check},
    {UserInput::Kind::Value, LineKind::Value},
    {UserInput::Kind::Typed, LineKind::Typed},
}};

std::string lineNumbered(int64_t number, std::string_view why) {
  return "line " + std::to_string(number) + ": " + std::string(why);
}

}  // namespace

std::string_view programVersion() {
  return KELVORA_VERSION;
}

// Takes the digits after the prefix: "FlatButton17" gives 17, while a button of another name gives
// -1.
int JournalLine::spunNumber() const {
  constexpr std::string_view kCell = "FlatButton";
  if (kind != LineKind::Click || !name.starts_with(kCell)) return -1;
  const std::optional<int> n =
      parseWholeNumber<int>(std::string_view(name).substr(kCell.size()), 0, 36);
  return n.value_or(-1);
}

JournalLine inputLine(const UserInput& input, int64_t ms) {
  JournalLine line;
  line.ms = ms;
  // The search result is used without a test for the end, so each UserInput::Kind needs its row in
  // kInputLines.
  line.kind = std::ranges::find(kInputLines, input.kind, &InputLine::input)->line;
  if (line.kind != LineKind::Click) line.value = input.value;
  // A typed number is named by its number alone.
  if (line.kind != LineKind::Typed && input.control) line.name = input.control->name();
  return line;
}

// A kind without a row, such as Tick, comes back as Click, so the answer means something only
// where isInput() holds.
UserInput::Kind inputKind(LineKind kind) {
  const auto found = std::ranges::find(kInputLines, kind, &InputLine::line);
  return found == kInputLines.end() ? UserInput::Kind::Click : found->input;
}

JournalLine tickLine(const Timer& timer, int64_t ms) {
  JournalLine line;
  line.ms = ms;
  line.kind = LineKind::Tick;
  line.name = timer.name();
  return line;
}

// The words stand in the order readJournal() takes them. The version must hold no space, or its
// second part would be read as the start time.
std::string headerLine(int64_t startMs) {
  std::string body(kJournalMagic);
  body += ' ';
  appendInt(body, kJournalFormat);
  body += ' ';
  body += programVersion();
  body += ' ';
  appendInt(body, startMs);
  return withCheck(std::move(body));
}

// The counterpart of parseBody(): a change to how a kind is written here needs the same change
// there.
std::string lineInput(const JournalLine& line) {
  std::string out(kWords[static_cast<size_t>(line.kind)]);
  switch (line.kind) {
    case LineKind::Click:
    case LineKind::Tick:
      out += ' ';
      out += line.name;
      break;
    case LineKind::Select:
    case LineKind::Position:
    case LineKind::Check:
    case LineKind::Value:
      out += ' ';
      out += line.name;
      out += ' ';
      appendInt(out, line.value);
      break;
    case LineKind::Typed:
      out += ' ';
      appendInt(out, line.value);
      break;
    case LineKind::Chose:
    case LineKind::SaveError:
      // The space is written even before an empty text; nextWord() drops it again when the line is
      // read.
      out += ' ';
      appendEscaped(out, line.text);
      break;
    case LineKind::End:
      break;
  }
  return out;
}

// A typed 8 at ms 5 gets the body "5 typed 8", and the hash covers the time as well as the event.
std::string formatLine(const JournalLine& line) {
  std::string body;
  appendInt(body, line.ms);
  body += ' ';
  body += lineInput(line);
  return withCheck(std::move(body));
}

// The byte after the magic must be a space, so a longer word that merely starts the same is
// refused. The check is not tested here.
bool looksLikeJournal(std::string_view text) {
  return text.starts_with(kJournalMagic) &&
         (text.size() == kJournalMagic.size() || text[kJournalMagic.size()] == ' ');
}

Journal readJournal(std::string_view text) {
  Journal journal;
  size_t at = 0;
  int64_t number = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    ++number;
    if (end == std::string_view::npos) {
      // wholeBytes still points to the end of the line before, which is where
      // JournalWriter::reopen() cuts the file.
      journal.tornTail = true;  // cut short: no line end
      break;
    }
    // A whole line, the last one too, is one the writer finished: if its
    // check fails, the disk or a hand spoilt it since.
    const std::string_view raw = text.substr(at, end - at);
    const std::optional<std::string_view> body = checkedBody(raw);
    if (!body) {
      journal.problem = lineNumbered(number, "the line is damaged (its check does not match)");
      break;
    }
    if (number == 1) {
      std::string_view rest = *body;
      if (nextWord(rest) != kJournalMagic) {
        journal.problem = lineNumbered(1, "not a Kelvora session journal");
        break;
      }
      const std::optional<int> format = parseWholeNumber<int>(nextWord(rest), 1, 1'000'000);
      const std::string_view program = nextWord(rest);
      const std::optional<int64_t> start = parseWholeNumber<int64_t>(rest, 0, kLatestMs);
      if (!format || program.empty() || !start) {
        journal.problem = lineNumbered(1, "not a Kelvora session journal");
        break;
      }
      // Tested before anything is stored, so a newer journal leaves `format` at 0, one of the
      // signs by which pruneJournals() passes a file over.
      if (*format > kJournalFormat) {
        journal.problem =
            lineNumbered(1, "the journal's format " + std::to_string(*format) + " (Kelvora " +
                                std::string(program) + ") is newer than this program reads (" +
                                std::to_string(kJournalFormat) + ")");
        break;
      }
      journal.format = *format;
      journal.program = std::string(program);
      journal.startMs = *start;
    } else {
      std::string why;
      std::optional<JournalLine> line = parseBody(*body, why);
      if (!line) {
        journal.problem = lineNumbered(number, why);
        break;
      }
      line->number = number;
      journal.lines.push_back(std::move(*line));
    }
    at = end + 1;
    // Moved on only once the line is taken. With a header of 50 bytes and an event of 30 it goes
    // to 50, then 80, and stays at 80 if the third line fails.
    journal.wholeBytes = at;
  }
  // An empty file, or a first line cut short: a journal whose writer was
  // stopped before it had anything to keep.
  if (number == 0) journal.tornTail = true;
  return journal;
}

}  // namespace kelvora::session
