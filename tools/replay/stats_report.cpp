// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/stats_report.h"

#include <charconv>
#include <cmath>

#include "stats/words.h"
#include "tools/replay/record.h"

namespace kelvora::replay {

namespace {

using stats::Division;
using stats::DivisionId;
using stats::Figures;
using stats::kDivisions;
using stats::kGroups;
using stats::kPockets;
using stats::TestId;
using stats::WheelTests;

// Characters as a terminal shows them: UTF-8 continuation bytes take no column.
size_t columns(std::string_view text) {
  // Counts characters rather than bytes, so that rows with non-ASCII text stay in line: "χ²" is
  // four bytes, two of them of the form 10xxxxxx, and counts 2. A character counts as one column
  // even if a terminal draws it wider.
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Adds the missing blanks on the right. Text that already takes `width` columns or more comes back
// whole: it is not cut, and what follows it on the line shifts instead. right() below does the
// same with the blanks first.
std::string left(std::string_view text, size_t width) {
  std::string out(text);
  if (const size_t used = columns(text); used < width) out.append(width - used, ' ');
  return out;
}

std::string right(std::string_view text, size_t width) {
  std::string out;
  if (const size_t used = columns(text); used < width) out.append(width - used, ' ');
  return out.append(text);
}

// Breaks a sentence into lines of at most `width` columns, each indented.
std::string wrapped(std::string_view text, size_t width, std::string_view indent) {
  // Words gather in `line`, which moves to `out` once the next word and its blank would pass
  // `width`. The indent is not part of `width`, so 76 with an indent of two fills the same 78
  // columns as 78 with none. A word longer than `width` stands uncut on a line of its own, and
  // empty text gives no line.
  std::string out, line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && columns(line) + 1 + columns(word) > width) {
      out.append(indent).append(line).append("\n");
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line.append(word);
    at = end + 1;
  }
  if (!line.empty()) out.append(indent).append(line).append("\n");
  return out;
}

// Finds a test's division by its distance from TestId::Colour, so the ids from Colour on must
// stand in the order of kDivisions: the id one above Colour gives kDivisions[1]. It must not be
// called for the two pocket tests; an id below Colour would wrap around to a huge index.
const Division& division(TestId test) {
  return kDivisions[static_cast<size_t>(test) - static_cast<size_t>(TestId::Colour)];
}

std::string runSides(const Division& division, const stats::DivisionRuns& runs) {
  std::string text;
  for (int side = 0; side < division.sideCount; ++side) {
    if (side > 0) text += ", ";
    text += std::string(stats::group(division.sides[static_cast<size_t>(side)]).word) + " " +
            std::to_string(runs.longest[static_cast<size_t>(side)]);
  }
  return text;
}

// A negative side means that no run is going on. The spin count tells the two causes apart:
// nothing was entered yet, or the last spin was zero, which ends the runs.
std::string currentRun(const Division& division, const stats::DivisionRuns& runs, int64_t spins) {
  if (runs.current.side < 0) return spins == 0 ? "none yet" : "none: the last spin was zero";
  return std::string(stats::group(division.sides[static_cast<size_t>(runs.current.side)]).word) +
         " " + std::to_string(runs.current.length);
}

void writeTests(std::ostream& out, const WheelTests& tests) {
  out << left("Test of a fair wheel", 20) << right("p", 10) << right("corrected", 11) << "  "
      << "What it found\n";
  for (const stats::TestName& test : stats::kTestNames) {
    const size_t i = static_cast<size_t>(test.id);
    std::string finding = stats::testFinding(tests, test.id);
    if (test.id == TestId::Pockets) finding += " with 36 degrees of freedom";
    if (test.id == TestId::Dozen || test.id == TestId::Column) {
      finding +=
          ", χ² = " +
          stats::decimal(tests.divisions[static_cast<size_t>(division(test.id).id)].chiSquared, 1);
    }
    out << left(test.name, 20) << right(stats::pValue(tests.p[i]), 10)
        << right(stats::pValue(tests.corrected[i]), 11) << "  " << finding << '\n';
    // 43 blanks put this second line under the findings, which come after 20 + 10 + 11 columns and
    // two blanks. It shows the chance of a single pocket before it is multiplied by the 37 that
    // could have been the hottest.
    if (test.id == TestId::HottestPocket)
      out << std::string(43, ' ') << "(" << stats::pValue(tests.hottest.pOnePocket)
          << " for a pocket named beforehand, times 37 for the hottest)\n";
  }
  out << "Corrected: by Holm's method, for the seven tests. The even chances: the exact\n"
         "binomial test, two-sided; the dozens and columns: χ² with 2 degrees of freedom;\n"
         "both on the spins that were not zero.\n";
}

// The widths of the heading and of the rows below belong together and must change together: 6 + 10
// + 11 + 8 + 12 + 13 make lines of 60 columns.
void writeNumbers(std::ostream& out, const Figures& figures) {
  out << "Number" << right("Hits", 10) << right("Expected", 11) << right("z", 8)
      << right("Since seen", 12) << right("Longest gap", 13) << '\n';
  for (int n = 0; n < kPockets; ++n) {
    const stats::NumberFigures& number = figures.numbers[static_cast<size_t>(n)];
    out << right(std::to_string(n), 6) << right(std::to_string(number.hits), 10)
        << right(stats::decimal(number.expected, 1), 11) << right(stats::zValue(number.z), 8)
        << right(std::to_string(number.sinceSeen), 12)
        << right(std::to_string(number.longestGap), 13) << '\n';
  }
}

void writeGroups(std::ostream& out, const Figures& figures) {
  out << left("Group or sector", 20) << right("Numbers", 7) << right("Hits", 12)
      << right("Expected", 13) << right("z", 8) << '\n';
  for (const stats::Group& group : kGroups) {
    const stats::Count& count = figures.groups[static_cast<size_t>(group.id)];
    out << left(group.name, 20) << right(std::to_string(stats::pocketCount(group.pockets)), 7)
        << right(std::to_string(count.hits), 12) << right(stats::decimal(count.expected, 1), 13)
        << right(stats::zValue(count.z), 8) << '\n';
  }
}

// The longest runs of all sides share one field of 48 columns, so the current run starts after 68;
// a longer list is not cut but pushes it to the right.
void writeRuns(std::ostream& out, const Figures& figures) {
  out << left("Runs", 20) << left("Longest", 48) << "Now\n";
  for (const Division& division : kDivisions) {
    const stats::DivisionRuns& runs = figures.runs[static_cast<size_t>(division.id)];
    out << left(division.name, 20) << left(runSides(division, runs), 48)
        << currentRun(division, runs, figures.spins) << '\n';
  }
  out << wrapped(stats::kZeroEndsRuns, 78, "");
}

void writeSleepers(std::ostream& out, const Figures& figures) {
  out << "Sleepers, spins since last seen:";
  const std::array<int, kPockets> order = stats::sleepers(figures);
  for (size_t i = 0; i < 10; ++i)
    out << (i == 0 ? " " : ", ") << order[i] << " ("
        << figures.numbers[static_cast<size_t>(order[i])].sinceSeen << ")";
  out << '\n';
}

// JSON.

void appendKey(std::string& out, std::string_view key) {
  // The last character tells whether a comma is due: after an opening brace the key is the first
  // of its object, otherwise it follows a value. No flag has to be passed around, but `out` must
  // not be empty and the brace must be there before the first key.
  if (out.back() != '{') out += ',';
  out += '"';
  out += key;
  out += "\":";
}

// An int64_t takes at most 20 characters with its sign, so 24 are enough. std::to_chars writes no
// closing zero byte; the pointer it returns marks the end.
void appendInt(std::string& out, int64_t value) {
  char buffer[24];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The shortest text that reads back as `value`; NaN (no spins) as null.
void appendDouble(std::string& out, double value) {
  // JSON has no form for NaN or an infinity, and to_chars would write them as words, so both
  // become null.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The value's type picks between this overload and the one for double. A plain int converts
// equally well to both and would not compile, hence the int64_t{n} at the calls.
void appendField(std::string& out, std::string_view key, int64_t value) {
  appendKey(out, key);
  appendInt(out, value);
}

void appendField(std::string& out, std::string_view key, double value) {
  appendKey(out, key);
  appendDouble(out, value);
}

void appendCount(std::string& out, const stats::Count& count) {
  appendField(out, "hits", count.hits);
  appendField(out, "expected", count.expected);
  appendField(out, "z", count.z);
}

void appendTests(std::string& out, const WheelTests& tests) {
  out += '{';
  appendKey(out, "correction");
  appendJsonString(out, "Holm");
  appendField(out, "level", stats::kLevel);
  appendKey(out, "differs");
  out += tests.differs ? "true" : "false";
  for (const stats::TestName& test : stats::kTestNames) {
    appendKey(out, test.key);
    out += '{';
    switch (test.id) {
      case TestId::Pockets:
        appendField(out, "chi_squared", tests.pockets.chiSquared);
        appendField(out, "df", int64_t{stats::kPocketsDegreesOfFreedom});
        break;
      case TestId::HottestPocket:
        appendKey(out, "numbers");
        out += '[';
        for (int n = 0; n < kPockets; ++n) {
          // The hottest numbers are a set, walked in rising order into an array. The comma test
          // looks for '[' here, as appendKey looks only for '{'.
          if (!stats::holds(tests.hottest.numbers, n)) continue;
          if (out.back() != '[') out += ',';
          appendInt(out, n);
        }
        out += ']';
        appendField(out, "hits", tests.hottest.hits);
        appendField(out, "expected", tests.hottest.expected);
        appendField(out, "p_one_pocket", tests.hottest.pOnePocket);
        break;
      // The remaining tests are each on a division, whose sides' counts go under their groups'
      // keys. A new test without a division needs a case of its own, as division() has no entry
      // for it.
      default: {
        const Division& d = division(test.id);
        const stats::DivisionTest& found = tests.divisions[static_cast<size_t>(d.id)];
        for (int side = 0; side < d.sideCount; ++side)
          appendField(out, stats::group(d.sides[static_cast<size_t>(side)]).key,
                      found.counts[static_cast<size_t>(side)]);
        // Three sides mean the dozens or the columns, tested by χ² with 3 - 1 = 2 degrees of
        // freedom. The even chances have no such statistic to write.
        if (d.sideCount == 3) {
          appendField(out, "chi_squared", found.chiSquared);
          appendField(out, "df", int64_t{2});
        }
        break;
      }
    }
    appendField(out, "p", tests.p[static_cast<size_t>(test.id)]);
    appendField(out, "corrected", tests.corrected[static_cast<size_t>(test.id)]);
    out += '}';
  }
  out += '}';
}

// Indexed by `figures.verdict`, so the keys must keep the order of that enumeration; a verdict
// added at its end needs a key here, or the index runs past the array.
constexpr std::string_view kVerdictKeys[] = {"no_spins", "too_few_spins", "chance", "differs"};

}  // namespace

void writeStats(std::ostream& out, const Figures& figures) {
  out << "\nStatistics of the " << stats::grouped(figures.spins)
      << (figures.spins == 1 ? " spin" : " spins") << " entered\n";
  out << wrapped(stats::verdictText(figures), 76, "  ");
  // Without tests both their rule and their table are left out, while the power, the numbers and
  // the other sections are still written.
  if (figures.tests) out << wrapped(stats::kVerdictRule, 76, "  ");
  out << '\n';
  if (figures.tests) {
    writeTests(out, *figures.tests);
    out << '\n';
  }
  out << stats::kPowerMethod << '\n';
  for (const std::string& line : stats::powerTexts(figures)) out << wrapped(line, 76, "  ");
  out << '\n';
  writeNumbers(out, figures);
  out << '\n';
  writeGroups(out, figures);
  out << '\n';
  writeRuns(out, figures);
  out << '\n';
  writeSleepers(out, figures);
}

void appendStatsRecord(std::string& out, const Figures& figures) {
  out += "{\"stats\":{";
  appendField(out, "spins", figures.spins);
  appendKey(out, "verdict");
  appendJsonString(out, stats::verdictText(figures));
  appendKey(out, "verdict_kind");
  appendJsonString(out, kVerdictKeys[static_cast<size_t>(figures.verdict)]);
  // The key is written even without tests, with null as its value, so that a reader finds the same
  // keys in each record.
  appendKey(out, "tests");
  if (figures.tests)
    appendTests(out, *figures.tests);
  else
    out += "null";

  appendKey(out, "power");
  out += '{';
  appendField(out, "level", stats::kLevel);
  appendField(out, "power", stats::kPower);
  appendField(out, "spins_for_pocket_at_1_in_35", figures.power.spinsForPocketAt1in35);
  appendKey(out, "spins_for_bias_suggested");
  if (figures.power.spinsForBiasSuggested)
    appendInt(out, *figures.power.spinsForBiasSuggested);
  else
    out += "null";
  out += '}';

  appendKey(out, "numbers");
  // Entry n of the array is the number n. The commas between the objects are set by hand, since
  // appendKey sets them only between the keys of one object.
  out += '[';
  for (int n = 0; n < kPockets; ++n) {
    const stats::NumberFigures& number = figures.numbers[static_cast<size_t>(n)];
    if (n > 0) out += ',';
    out += '{';
    appendField(out, "number", int64_t{n});
    appendCount(out, number);
    appendField(out, "since_seen", number.sinceSeen);
    appendField(out, "longest_gap", number.longestGap);
    out += '}';
  }
  out += ']';

  appendKey(out, "groups");
  out += '{';
  for (const stats::Group& group : kGroups) {
    appendKey(out, group.key);
    out += '{';
    appendField(out, "size", int64_t{stats::pocketCount(group.pockets)});
    appendCount(out, figures.groups[static_cast<size_t>(group.id)]);
    out += '}';
  }
  out += '}';

  appendKey(out, "runs");
  out += '{';
  for (const Division& division : kDivisions) {
    const stats::DivisionRuns& runs = figures.runs[static_cast<size_t>(division.id)];
    appendKey(out, division.key);
    out += "{\"longest\":{";
    for (int side = 0; side < division.sideCount; ++side)
      appendField(out, stats::group(division.sides[static_cast<size_t>(side)]).key,
                  runs.longest[static_cast<size_t>(side)]);
    out += '}';
    appendKey(out, "current");
    if (runs.current.side < 0) {
      out += "null";
    } else {
      out += '{';
      appendKey(out, "side");
      appendJsonString(out,
                       stats::group(division.sides[static_cast<size_t>(runs.current.side)]).key);
      appendField(out, "length", runs.current.length);
      out += '}';
    }
    out += '}';
  }
  // Three objects are still open here, "runs", "stats" and the record itself, hence three braces
  // before the line end.
  out += "}}}\n";
}

}  // namespace kelvora::replay
