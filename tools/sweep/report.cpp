// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/convert.h"
#include "session/axis_ticks.h"
#include "session/excerpt.h"
#include "stats/words.h"
#include "tools/cli/text.h"

namespace kelvora::sweep {

namespace {

using cli::wrapped;
using Json = nlohmann::ordered_json;
using stats::grouped;

// A figure rounded to `places` decimals, so the files carry no noise digits.
Json rounded(double value, int places) {
  // JSON has no NaN, so a figure that doesn't exist becomes null. From there csvCell writes it as
  // an empty cell and sortRows puts its row last.
  if (std::isnan(value)) return nullptr;
  const double scale = std::pow(10.0, places);
  // Halves round away from zero. With 6 places, -0.0270274 is scaled to -27027.4, rounded to
  // -27027 and divided back to -0.027027.
  return std::round(value * scale) / scale;
}

// The figures' names, in the files' order; the settings' columns come first.
constexpr std::string_view kFigureNames[] = {
    "sessions",
    "spins",
    "live_bets",
    "staked",
    "net_total",
    "net_mean",
    "net_median",
    "net_p5",
    "net_p25",
    "net_p75",
    "net_p95",
    "net_per_unit_staked",
    "net_per_unit_staked_low",
    "net_per_unit_staked_high",
    "interval_contains_edge",
    "p_value",
    "differs_from_edge",
    "ahead_share",
    "deepest_drawdown",
    "bankroll_needed",
    "highest_bet",
    "table_end_sessions",
    "longest_losing_run",
};
// The player's money's figures, after the others, in the files of a sweep
// that gives any of the table and the player's money a value.
constexpr std::string_view kMoneyFigureNames[] = {
    "ruined_share",         "ruined_share_low",  "ruined_share_high", "goal_share",
    "goal_share_low",       "goal_share_high",   "stop_loss_share",   "stop_loss_share_low",
    "stop_loss_share_high", "spins_to_end_mean", "table_max_hits",
};
// Fields where less is better, sorted lowest first.
constexpr std::string_view kLowestFirst[] = {
    "deepest_drawdown",   "bankroll_needed",    "highest_bet",
    "table_end_sessions", "longest_losing_run", "p_value",
    "ruined_share",       "stop_loss_share",    "table_max_hits"};
// The held-out figures' names in the files: these with this before them.
constexpr std::string_view kHeldOut = "holdout_";

// A figure to `digits` significant digits (a p-value may be very small).
Json significant(double value, int digits) {
  // Rounding to fixed decimals would flatten a small p-value: 0.00001234567 at 6 decimals is
  // 0.000012, while %g with 6 digits keeps 1.23457e-05. Reading the text back gives a number
  // again, so the files hold a number and not a string.
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return std::strtod(text, nullptr);
}

// Whether setting k has a column: the table and the player's money only
// where the sweep gives them values.
bool hasColumn(const Grid& grid, size_t k) {
  // rowObject and fieldNames both ask this, which keeps the columns of the rows and those of the
  // header the same.
  return grid.money() || !isMoneySetting(kPlayerSettings[k]);
}

// A setting's figures under their names with `prefix` before them; the
// player's money's where the sweep gives it values.
void addFigures(Json& object, const SettingFigures& f, std::string_view prefix, bool money) {
  // The object keeps its keys in the order they are put, and csvText writes the values by position
  // under the names of fieldNames. The puts below must therefore follow kFigureNames and then
  // kMoneyFigureNames exactly; a new figure goes into both at the same place.
  auto put = [&](std::string_view name, Json value) {
    object[std::string(prefix) + std::string(name)] = std::move(value);
  };
  put("sessions", f.sessions);
  put("spins", f.spins);
  put("live_bets", f.liveBets);
  put("staked", f.staked);
  put("net_total", f.netTotal);
  put("net_mean", rounded(f.netMean, 2));
  put("net_median", f.netMedian);
  put("net_p5", f.netP5);
  put("net_p25", f.netP25);
  put("net_p75", f.netP75);
  put("net_p95", f.netP95);
  put("net_per_unit_staked", rounded(f.perUnit, 6));
  put("net_per_unit_staked_low", rounded(f.perUnitLow, 6));
  put("net_per_unit_staked_high", rounded(f.perUnitHigh, 6));
  // Null and not false where there is no interval: the question then has no answer, and a false
  // would read as a setting that missed the edge.
  put("interval_contains_edge", f.hasInterval() ? Json(f.containsEdge) : Json(nullptr));
  put("p_value", f.hasInterval() ? significant(f.pValue, 6) : Json(nullptr));
  put("differs_from_edge", f.differs);
  put("ahead_share", rounded(f.aheadShare, 4));
  put("deepest_drawdown", f.deepestDrawdown);
  put("bankroll_needed", f.bankrollNeeded);
  put("highest_bet", f.highestBet);
  put("table_end_sessions", f.tableEndSessions);
  put("longest_losing_run", f.longestLosingRun);
  if (money) {
    const session::MoneyFigures& m = f.money;
    // One share fills three neighbouring keys, such as goal_share, goal_share_low and
    // goal_share_high, in the order kMoneyFigureNames lists them.
    const auto share = [&put](const std::string& name, const session::Share& value) {
      put(name, rounded(value.value, 4));
      put(name + "_low", rounded(value.low, 4));
      put(name + "_high", rounded(value.high, 4));
    };
    share("ruined_share", m.ruined);
    share("goal_share", m.goal);
    share("stop_loss_share", m.stopLoss);
    put("spins_to_end_mean", rounded(m.spinsToEndMean, 2));
    put("table_max_hits", m.tableMaxHits);
  }
}

// One row as the files show it: the settings' columns, the figures, then the held-out figures
// under their prefix if the row has any. The CSV, the JSON lines and the sort by a figure all read
// this object, so a change to a value here changes all three.
Json rowObject(const Grid& grid, const Row& row) {
  Json object;
  const SettingValues& values = grid.setting(row.setting);
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    if (!hasColumn(grid, k)) continue;
    const std::string key(kPlayerSettings[k].names().column);
    // Three cases: a setting of the sequential panel that doesn't count for this row is null; any
    // other that doesn't count, and every combo box, is written as the grid's text; the rest stay
    // numbers.
    if (onSequentialPanel(kPlayerSettings[k]) && !grid.counts(row.setting, k))
      object[key] = nullptr;
    else if (!grid.counts(row.setting, k) || kPlayerSettings[k].kind() == ControlKind::ComboBox)
      object[key] = grid.valueText(row.setting, k);
    else
      object[key] = values[k];
  }
  addFigures(object, row.figures, "", grid.money());
  if (row.heldOut) addFigures(object, *row.heldOut, kHeldOut, grid.money());
  return object;
}

// A share of 0.1234 gives "12.34%". NaN, the share of nothing, gives "-", so callers need no check
// of their own.
std::string percent(double share) {
  if (std::isnan(share)) return "-";
  return decimal(100 * share, 2) + "%";
}

// Only a count of exactly 1 takes the singular, so 0 gives "0 sessions". The words may be verbs
// too: the footer passes "does" and "do".
std::string plural(int64_t count, const std::string& one, const std::string& many) {
  return grouped(count) + " " + (count == 1 ? one : many);
}

// "[low, high]" as percentages. Built by appending: GCC 12 warns falsely
// (-Wrestrict) on chains of + in Release.
std::string interval(double low, double high) {
  std::string text = "[";
  text.append(percent(low)).append(", ").append(percent(high)).append("]");
  return text;
}

// An axis's name in words: "safe level".
std::string axisWords(size_t axis) {
  std::string words(kPlayerSettings[axis].names().column);
  std::replace(words.begin(), words.end(), '_', ' ');
  return words;
}

// A setting in words, by the axes that vary: "Smart 2021 (3.2), Martingale,
// safe level 3, fixed matrix 1"; an axis that counts in another mode only is
// left out.
std::string settingLabel(const Grid& grid, size_t setting) {
  // Walks the settings in their fixed order and joins the parts with commas. The verdict and the
  // plot's labels both use the result.
  std::string label;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    // An axis that doesn't vary is the same on every row and would tell no two of them apart.
    if (!grid.varies(k)) continue;
    const bool counts = grid.counts(setting, k);
    if (!counts && onSequentialPanel(kPlayerSettings[k])) continue;
    if (!label.empty()) label += ", ";
    // A combo box's item text names itself, as "Martingale" does, while a bare number would not,
    // so the other case puts the axis's words before the value.
    if (counts && kPlayerSettings[k].kind() == ControlKind::ComboBox)
      label += grid.valueText(setting, k);
    else
      label += axisWords(k) + " " + grid.valueText(setting, k);
  }
  // When no axis varies, nothing was appended, and the sentences built around the label still need
  // a noun.
  return label.empty() ? "the setting" : label;
}

// Why a setting shows no interval.
std::string withheldReason(const SettingFigures& f) {
  // Gives "no live bets" for 0 and, for 12, "12 live bets: too few".
  if (f.liveBets == 0) return "no live bets";
  return plural(f.liveBets, "live bet", "live bets") + ": too few";
}

// The text for the cell and for the verdict's held-out sentence. The star follows f.differs, which
// markDifferences has to settle first, as makeReport does before anything is printed.
std::string intervalText(const SettingFigures& f) {
  if (!f.hasInterval()) return withheldReason(f);
  std::string text = interval(f.perUnitLow, f.perUnitHigh);
  if (f.differs) text += " *";
  return text;
}

// A share of sessions with its 95% interval: "12.34% [10.00%, 15.00%]".
std::string shareText(const session::Share& share) {
  return percent(share.value).append(" ").append(interval(share.low, share.high));
}

// Tells which table columns need the money settings. It works because those columns bear the same
// names as the files' figures; a money column with a name of its own would slip through and show
// in every sweep.
bool isMoneyFigure(std::string_view name) {
  return std::find(std::begin(kMoneyFigureNames), std::end(kMoneyFigureNames), name) !=
         std::end(kMoneyFigureNames);
}

// A column of the table: its name for --columns, its heading's two lines
// and its cell.
struct TableColumn {
  // The key by which parseColumns and tableColumn find a column. Most match a figure of the files,
  // but "interval" and "holdout_interval" exist in the table only, as they join several figures in
  // one cell.
  std::string_view name;
  std::string_view top, bottom;
  bool left;     // keeps to the left (text), or to the right (numbers)
  // The cell function is the same for both kinds; this flag decides whether tableText hands it the
  // row's held-out figures or its ranked ones.
  bool heldOut;  // shows the held-out sessions' figures
  std::function<std::string(const SettingFigures&)> cell;
};

// The order of the entries is also their priority: by default tableText takes them from the top
// until the width is used up, so moving an entry changes which columns a default table shows.
const std::vector<TableColumn>& tableColumns() {
  // Built at the first call and never changed after, so the references that tableColumn hands out
  // stay valid.
  static const std::vector<TableColumn> columns = {
      {"net_per_unit_staked", "net/", "staked", false, false,
       [](const SettingFigures& f) { return percent(f.perUnit); }},
      {"interval", "", "95% interval", true, false, intervalText},
      // The player's money's, only where the sweep gives it values: what a
      // player with a bankroll and a goal asks first.
      {"goal_share", "", "goal", false, false,
       [](const SettingFigures& f) { return shareText(f.money.goal); }},
      {"ruined_share", "", "ruined", false, false,
       [](const SettingFigures& f) { return shareText(f.money.ruined); }},
      {"holdout_net_per_unit_staked", "held out", "net/staked", false, true,
       [](const SettingFigures& f) { return percent(f.perUnit); }},
      {"holdout_interval", "held out", "95% interval", true, true, intervalText},
      {"net_mean", "mean", "net", false, false,
       [](const SettingFigures& f) { return decimal(f.netMean, 1); }},
      {"bankroll_needed", "bankroll", "needed", false, false,
       [](const SettingFigures& f) { return std::to_string(f.bankrollNeeded); }},
      // The rest of the player's money's.
      {"stop_loss_share", "", "stop-loss", false, false,
       [](const SettingFigures& f) { return shareText(f.money.stopLoss); }},
      {"spins_to_end_mean", "spins", "to end", false, false,
       [](const SettingFigures& f) { return decimal(f.money.spinsToEndMean, 1); }},
      {"table_max_hits", "max", "hits", false, false,
       [](const SettingFigures& f) { return std::to_string(f.money.tableMaxHits); }},
      {"ahead_share", "", "ahead", false, false,
       [](const SettingFigures& f) { return percent(f.aheadShare); }},
      {"live_bets", "live", "bets", false, false,
       [](const SettingFigures& f) { return std::to_string(f.liveBets); }},
      {"net_median", "", "median", false, false,
       [](const SettingFigures& f) { return std::to_string(f.netMedian); }},
      {"net_p5", "", "p5", false, false,
       [](const SettingFigures& f) { return std::to_string(f.netP5); }},
      {"net_p95", "", "p95", false, false,
       [](const SettingFigures& f) { return std::to_string(f.netP95); }},
      {"deepest_drawdown", "deepest", "drawdown", false, false,
       [](const SettingFigures& f) { return std::to_string(f.deepestDrawdown); }},
      {"highest_bet", "top", "bet", false, false,
       [](const SettingFigures& f) { return std::to_string(f.highestBet); }},
      {"table_end_sessions", "table", "ends", false, false,
       [](const SettingFigures& f) { return std::to_string(f.tableEndSessions); }},
      {"longest_losing_run", "losing", "run", false, false,
       [](const SettingFigures& f) { return std::to_string(f.longestLosingRun); }},
      {"p_value", "", "p", false, false,
       [](const SettingFigures& f) { return f.hasInterval() ? decimal(f.pValue, 4) : "-"; }},
      {"net_total", "net", "total", false, false,
       [](const SettingFigures& f) { return std::to_string(f.netTotal); }},
      {"staked", "", "staked", false, false,
       [](const SettingFigures& f) { return std::to_string(f.staked); }},
      {"spins", "", "spins", false, false,
       [](const SettingFigures& f) { return std::to_string(f.spins); }},
      {"sessions", "", "sessions", false, false,
       [](const SettingFigures& f) { return std::to_string(f.sessions); }},
  };
  return columns;
}

// The name must be one of the table's, since the result of the search is used without a test for
// the end. parseColumns checks a name against the known ones before it comes here, and
// tableColumnNames takes its names from the table itself.
const TableColumn& tableColumn(std::string_view name) {
  const auto& columns = tableColumns();
  return *std::find_if(columns.begin(), columns.end(),
                       [name](const TableColumn& c) { return c.name == name; });
}

// Works character by character on the input, so the ampersand of an entity it has just written is
// not escaped again: "a<b & c" becomes "a&lt;b &amp; c".
std::string escapeXml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Null becomes an empty cell, numbers and booleans are written as in JSON, and only strings can
// need quotes.
std::string csvCell(const Json& value) {
  if (value.is_null()) return "";
  if (!value.is_string()) return value.dump();
  const std::string text = value.get<std::string>();
  // A comma, a quote or a line break would end the cell or the row early, so a text with one of
  // them is quoted; others stay bare.
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // Inside a quoted cell a quote is written twice: the text 5" x 2, y becomes "5"" x 2, y".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

// Turns the fraction into a number of sessions: the first `ranked` rank the settings and the rest
// are held out. Both groups must get at least one session, or it throws.
HoldoutCut cutSessions(std::string_view fraction, uint64_t sessions) {
  const std::string text(fraction);
  char* end = nullptr;
  // strtod would skip leading white space and take an empty text as 0, so both become NaN here and
  // fail the test below. In that case `end` stays null and isn't needed.
  const double f = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
                       ? std::numeric_limits<double>::quiet_NaN()
                       : std::strtod(text.c_str(), &end);
  // Written as "not inside" because every comparison with NaN is false: "f <= 0 || f >= 1" would
  // let NaN pass. The second half refuses characters left after the number, as in "0.5x".
  if (!(f > 0 && f < 1) || end != text.c_str() + text.size())
    throw SweepError(
        "--holdout takes a fraction between 0 and 1 (0.5 ranks the settings on "
        "the first half of the sessions), not \"" +
        session::excerpt(text) + "\"");
  // Halves round up: 0.5 of 5 sessions is 2.5, which ranks on 3 and holds out 2.
  const auto ranked = static_cast<uint64_t>(std::llround(f * static_cast<double>(sessions)));
  // A valid fraction can still leave a group empty when there are few sessions: 0.1 of 4 rounds to
  // 0 ranked, and 0.9 of 4 rounds to 4, with none held out.
  if (ranked == 0 || ranked >= sessions)
    throw SweepError("--holdout " + session::excerpt(text) + " of " +
                     plural(static_cast<int64_t>(sessions), "session", "sessions") + " leaves " +
                     (ranked == 0 ? "none to rank the settings on" : "none held out"));
  return {ranked, sessions};
}

// With a grid, the columns its files have, in the order rowObject writes them. With none, every
// name there can be, which is what isField checks against. The held-out names are not among them;
// csvText adds those itself.
std::vector<std::string> fieldNames(const Grid* grid) {
  std::vector<std::string> names;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    if (!grid || hasColumn(*grid, k)) names.emplace_back(kPlayerSettings[k].names().column);
  for (std::string_view name : kFigureNames) names.emplace_back(name);
  if (!grid || grid->money())
    for (std::string_view name : kMoneyFigureNames) names.emplace_back(name);
  return names;
}

// Knows no grid, so it accepts the money figures' names for a sweep without money settings too;
// sortRows then finds no value for them and leaves the rows in their order.
bool isField(std::string_view name) {
  const std::vector<std::string> names = fieldNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The two conditions are independent: a column is dropped if it needs held-out sessions or money
// settings that the sweep lacks.
std::vector<std::string> tableColumnNames(bool holdout, bool money) {
  std::vector<std::string> names;
  for (const TableColumn& column : tableColumns())
    if ((holdout || !column.heldOut) && (money || !isMoneyFigure(column.name)))
      names.emplace_back(column.name);
  return names;
}

// Keeps the columns in the order given. "all" counts only as the whole argument; inside a list it
// is looked up as a name and refused.
std::vector<std::string> parseColumns(std::string_view given, bool holdout, bool money) {
  if (given == "all") return tableColumnNames(holdout, money);
  // Every column, whatever this sweep has, so that a real column which only lacks its option gets
  // a message naming that option and not "names no figure".
  const std::vector<std::string> known = tableColumnNames(true, true);
  std::vector<std::string> columns;
  size_t from = 0;
  // The test for the end stands after the name is handled, so an empty argument or a comma at the
  // end gives an empty name, which is refused like any unknown one.
  for (;;) {
    const size_t comma = given.find(',', from);
    // With no comma left, the count passed is npos, which takes the rest of the text.
    const std::string name(
        given.substr(from, comma == std::string_view::npos ? comma : comma - from));
    // Always throws, so each check below may rely on those before it. The lookup in tableColumn
    // needs this: it may only be reached with a known name.
    const auto refuse = [&](const std::string& why) {
      throw SweepError("--columns " + session::excerpt(given) + ": \"" + session::excerpt(name) +
                       "\" " + why);
    };
    if (std::find(known.begin(), known.end(), name) == known.end())
      refuse("names no figure of the table (see --help)");
    if (!holdout && tableColumn(name).heldOut) refuse("needs --holdout");
    if (!money && isMoneyFigure(name))
      refuse("needs --bankroll, --stop-loss, --take-profit or --table-max");
    if (std::find(columns.begin(), columns.end(), name) != columns.end()) refuse("is given twice");
    columns.push_back(name);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return columns;
}

// A setting's column sorts by its value, lowest first. A figure sorts with its best first, which
// is the highest unless kLowestFirst lists it. Both sorts are stable, so rows that tie keep the
// order they came in.
void sortRows(std::vector<Row>& rows, const Grid& grid, std::string_view field) {
  const auto axis =
      std::find_if(kPlayerSettings.begin(), kPlayerSettings.end(),
                   [field](const PlayerSetting& s) { return s.names().column == field; });
  if (axis != kPlayerSettings.end()) {
    const size_t k = indexOf(*axis);
    // Compares the grid's stored values and not their texts, so 10 comes after 9.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      return grid.setting(a.setting)[k] < grid.setting(b.setting)[k];
    });
    return;
  }
  const bool lowestFirst =
      std::find(std::begin(kLowestFirst), std::end(kLowestFirst), field) != std::end(kLowestFirst);
  // Each row's key is worked out once, with the row's index beside it, since building the row's
  // whole object inside every comparison would be costly.
  std::vector<std::pair<double, size_t>> keys;
  keys.reserve(rows.size());
  const std::string key(field);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The key is the value as the files show it, rounding included, so rows that print the same
    // figure tie. The object is a temporary that may be changed, so [] on a name it lacks adds a
    // null instead of failing.
    const Json value = rowObject(grid, rows[i])[key];
    // Stays NaN for a null or a text, which marks the row as having no figure to sort by.
    double number = std::numeric_limits<double>::quiet_NaN();
    if (value.is_boolean())
      number = value.get<bool>() ? 1 : 0;
    else if (value.is_number())
      number = value.get<double>();
    keys.emplace_back(number, i);
  }
  // NaN needs a rule of its own, because plain comparisons with it would give the sort no
  // consistent order. A row without a figure goes after those with one in either direction: 3,
  // NaN, 1 sorted lowest first gives 1, 3, NaN.
  std::stable_sort(keys.begin(), keys.end(), [lowestFirst](const auto& a, const auto& b) {
    if (std::isnan(a.first) || std::isnan(b.first))
      return !std::isnan(a.first) && std::isnan(b.first);
    return lowestFirst ? a.first < b.first : a.first > b.first;
  });
  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (const auto& k : keys) sorted.push_back(rows[k.second]);
  rows = std::move(sorted);
}

// Finishes the rows and packs them with what the printers need. The steps must keep their order:
// the marks are set through pointers into `rows`, which sorting would leave pointing at other
// rows, and a sort by differs_from_edge needs the marks already set.
Report makeReport(const Grid& grid, std::vector<Row> rows, std::string sort, std::string heading,
                  std::optional<HoldoutCut> holdout, std::vector<std::string> columns) {
  std::vector<SettingFigures*> ranked, heldOut;
  for (Row& row : rows) {
    ranked.push_back(&row.figures);
    if (row.heldOut) heldOut.push_back(&*row.heldOut);
  }
  // The held-out figures are marked in a call of their own, so they are not counted among the
  // settings compared. Only this first count goes into the report, where the verdict and the
  // footer quote it.
  const size_t compared = markDifferences(ranked);
  markDifferences(heldOut);
  sortRows(rows, grid, sort);
  // `sort` may be moved from only now, after sortRows has used it.
  return Report{grid,    std::move(rows),    std::move(sort), std::move(heading),
                holdout, std::move(columns), compared};
}

namespace {

// The row that looks best: the highest net per unit staked among those with
// an interval (or, if none has one, among those that staked anything).
const Row* bestLooking(const std::vector<Row>& rows) {
  // Two passes: the first takes only rows with an interval, the second runs only if that found
  // none. A lucky setting with a handful of bets thus can't beat one with enough of them. Null
  // comes back when no row has a net per unit staked.
  const Row* best = nullptr;
  for (const bool needInterval : {true, false}) {
    for (const Row& row : rows) {
      const SettingFigures& f = row.figures;
      if (std::isnan(f.perUnit) || (needInterval && !f.hasInterval())) continue;
      // Strictly greater, so the earlier row in the report's order wins a tie.
      if (!best || f.perUnit > best->figures.perUnit) best = &row;
    }
    if (best) break;
  }
  return best;
}

std::string sessionsText(uint64_t count) {
  return plural(static_cast<int64_t>(count), "session", "sessions");
}

// The lines a player reads first.
std::string verdictText(const Report& report) {
  // Three parts: what the wheel's edge is, whether any setting differs from it, and how the
  // best-looking one did. The second comes before the third so that a good figure is read with the
  // warning about chance already given.
  const Grid& grid = report.grid;
  const std::string edge = percent(kWheelEdge);
  std::string out;
  out += wrapped("The edge: on a fair wheel every bet returns 36/37 of its stake on average, " +
                     edge + " of what is staked, whatever the setting.",
                 kTableWidth);
  // Points into the report's rows and keeps their order, so the settings named below are the first
  // ones as sorted.
  std::vector<const Row*> differ;
  for (const Row& row : report.rows)
    if (row.figures.differs) differ.push_back(&row);
  const std::string compared = plural(static_cast<int64_t>(report.compared), "setting", "settings");
  if (report.compared == 0) {
    out += wrapped("No setting had enough live bets (" + std::to_string(kMinLiveBets) +
                       ") to be told from the wheel.",
                   kTableWidth);
  } else if (report.compared == 1 && report.rows.size() == 1) {
    // The wording for a lone setting needs both counts to be 1. Where several were swept and only
    // one had enough bets, the text about settings compared is used instead.
    out += wrapped(differ.empty() ? "The setting does not differ from the wheel's edge: how far "
                                    "it is from it here is chance."
                                  : "The setting differs from the wheel's edge (marked *).",
                   kTableWidth);
  } else if (differ.empty()) {
    out += wrapped("Allowing for the " + compared +
                       " compared, none differs from the wheel's edge: what sets them apart "
                       "here is chance.",
                   kTableWidth);
  } else {
    std::string names;
    // At most three are named. With 5 that differ, the text lists three and ends in "; and 2
    // more".
    for (size_t i = 0; i < differ.size() && i < 3; ++i)
      names += std::string(i ? "; " : "") + settingLabel(grid, differ[i]->setting) + " (" +
               percent(differ[i]->figures.perUnit) + ")";
    if (differ.size() > 3) names += "; and " + std::to_string(differ.size() - 3) + " more";
    out += wrapped("Allowing for the " + compared + " compared, " +
                       plural(static_cast<int64_t>(differ.size()), "differs", "differ") +
                       " from the wheel's edge (marked *): " + names + ".",
                   kTableWidth);
  }
  // Null when nothing was staked on any row; the paragraph is then left out.
  if (const Row* best = bestLooking(report.rows)) {
    const SettingFigures& f = best->figures;
    // With one setting there is no best-looking: it is the setting.
    std::string line =
        (report.rows.size() == 1 ? std::string("The setting")
                                 : "The best-looking, " + settingLabel(grid, best->setting) + ",") +
        " made " + percent(f.perUnit) + " of its stake, " + grouped(f.netMean, 1) +
        " a session on average, and needed a bankroll of " + grouped(f.bankrollNeeded) +
        " (95% of its sessions fell no deeper).";
    if (best->heldOut && report.holdout) {
      const SettingFigures& h = *best->heldOut;
      // The ranked figure is flattered by the choice of the best row; the held-out sessions played
      // no part in that choice. With 100 sessions and 60 ranked, the other 40 are reported here.
      line += " Ranked on the first " + sessionsText(report.holdout->ranked) + ", it made " +
              percent(h.perUnit) + " on the other " +
              sessionsText(report.holdout->sessions - report.holdout->ranked) +
              (h.hasInterval() ? " " + intervalText(h) : "") + ".";
    }
    out += wrapped(line, kTableWidth);
  }
  return out;
}

// The footer: how many were compared, how many would miss by chance, how
// many differ once that is allowed for.
std::string footerText(const Report& report) {
  const std::string edge = percent(kWheelEdge);
  int64_t withheld = 0, missed = 0, differ = 0;
  for (const Row& row : report.rows) {
    const SettingFigures& f = row.figures;
    if (!f.hasInterval()) ++withheld;
    // Counts the plain 95% intervals, each judged alone, while `differ` counts what is left after
    // the correction for many comparisons. The footer shows both, which is why the first can be
    // larger.
    if (f.hasInterval() && !f.containsEdge) ++missed;
    if (f.differs) ++differ;
  }
  const auto compared = static_cast<int64_t>(report.compared);
  std::string out;
  if (compared > 0) {
    // One 95% interval in 20 misses the true value by chance. For 40 settings that is 2, shown
    // with one decimal; from 10 on the decimal is dropped, so 300 settings give 15.
    const double byChance = 0.05 * static_cast<double>(compared);
    out += plural(compared, "setting was", "settings were") + " compared: by chance alone about " +
           decimal(byChance, byChance < 10 ? 1 : 0) +
           (compared == 1 ? " of its 95% interval" : " of their 95% intervals") + " would miss " +
           edge + ", and " +
           (missed == 0 ? std::string("none does") : plural(missed, "does", "do")) +
           ". Allowing for that (Holm's step-down, 5% family-wise), " +
           (differ == 0 ? std::string("none") : grouped(differ)) +
           (differ > 1 ? " differ" : " differs") + " from the wheel" +
           (differ > 0 ? " (marked *)." : ".");
  }
  // Stands on its own if no setting was compared, and otherwise follows the first sentence after a
  // space.
  if (withheld > 0)
    out += std::string(out.empty() ? "" : " ") + plural(withheld, "setting has", "settings have") +
           " fewer than " + std::to_string(kMinLiveBets) + " live bets: too few for an interval.";
  return wrapped(out, kTableWidth);
}

// The table's value of an axis: a game mode by the first word of its item
// text, which --mode takes as well.
std::string tableValue(const Grid& grid, size_t setting, size_t axis) {
  std::string text = grid.valueText(setting, axis);
  // "Smart 2021 (3.2)" becomes "Smart". A text without a space stays whole, because find then
  // gives npos and substr takes everything.
  if (kPlayerSettings[axis].form() == ValueForm::ItemIndex && grid.counts(setting, axis))
    text = text.substr(0, text.find(' '));
  return text;
}

}  // namespace

// Builds every column in full first, as the widths depend on the longest cell, and then prints the
// heading, the verdict, the rows with the wheel's line among them, and the footer.
std::string tableText(const Report& report) {
  const Grid& grid = report.grid;
  const std::vector<Row>& rows = report.rows;
  std::vector<size_t> axes;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    if (grid.varies(k)) axes.push_back(k);
  // With one setting no axis varies, and the rows would have no name. The settings before the
  // first one of the sequential panel are shown then; the loop stops there and does not skip past
  // it.
  if (axes.empty())
    for (size_t k = 0; k < kPlayerSettings.size() && !onSequentialPanel(kPlayerSettings[k]); ++k)
      axes.push_back(k);

  // Each column's heading and cells, the settings' first.
  struct Column {
    std::string top, bottom;
    bool left;
    std::vector<std::string> cells;
    size_t width = 0;
  };
  std::vector<Column> columns;
  for (size_t k : axes) {
    const std::string name(kPlayerSettings[k].names().column);
    // The heading splits at the first underscore: "safe_level" stands as "safe" over "level", and
    // a name without one goes on the lower line alone.
    const size_t cut = name.find('_');
    Column column{cut == std::string::npos ? "" : name.substr(0, cut),
                  cut == std::string::npos ? name : name.substr(cut + 1),
                  true,
                  {}};
    for (const Row& row : rows) column.cells.push_back(tableValue(grid, row.setting, k));
    columns.push_back(std::move(column));
  }
  auto widthOf = [](Column& column) {
    column.width = std::max(column.top.size(), column.bottom.size());
    for (const std::string& cell : column.cells) column.width = std::max(column.width, cell.size());
    return column.width;
  };
  // Counts two spaces after every column, the last one too, which is why the width check below
  // takes 2 off again.
  size_t width = 0;
  for (Column& column : columns) width += widthOf(column) + 2;
  // Where the figures begin, the gap included; the wheel's line is indented by this much.
  const size_t settingsWidth = width;
  // Columns asked for by name are all shown, however wide the table gets. Only the default list is
  // cut to the width.
  const std::vector<std::string> wanted =
      report.columns.empty() ? tableColumnNames(report.holdout.has_value(), report.grid.money())
                             : report.columns;
  for (const std::string& name : wanted) {
    const TableColumn& figure = tableColumn(name);
    Column column{std::string(figure.top), std::string(figure.bottom), figure.left, {}};
    for (const Row& row : rows)
      column.cells.push_back(figure.heldOut ? (row.heldOut ? figure.cell(*row.heldOut) : "-")
                                            : figure.cell(row.figures));
    // The loop stops at the first column that doesn't fit, so a narrower one further down is not
    // pulled forward and the order of priority holds.
    const size_t more = widthOf(column) + 2;
    // By default the table keeps to its width, the first two figures always shown.
    if (report.columns.empty() && columns.size() >= axes.size() + 2 &&
        width + more - 2 > kTableWidth)
      break;
    width += more;
    columns.push_back(std::move(column));
  }

  // Prints one line of the table; `cellOf` picks the text from each column, so headings and rows
  // share the same padding. The spaces after a last left-aligned column are trimmed.
  auto render = [&columns](auto cellOf) {
    std::string line;
    for (size_t c = 0; c < columns.size(); ++c) {
      const std::string text = cellOf(columns[c]);
      const std::string pad(columns[c].width - std::min(columns[c].width, text.size()), ' ');
      if (c > 0) line += "  ";
      line += columns[c].left ? text + pad : pad + text;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
  };

  // The wheel's line goes where its figure falls when the rows are sorted by
  // the net per unit staked, otherwise first.
  const bool byPerUnit = report.sort == kDefaultSort;
  // The rows are then sorted from the highest down, so this counts those above the edge. With an
  // edge of -2.70% and rows at 1%, -2% and -5% it gives 2, and the line goes before the third. A
  // NaN fails the comparison, so rows without a figure stay below the line.
  size_t referenceAt = 0;
  if (byPerUnit)
    while (referenceAt < rows.size() && rows[referenceAt].figures.perUnit > kWheelEdge)
      ++referenceAt;
  const std::string edge = percent(kWheelEdge);
  std::string reference(settingsWidth, ' ');
  // The width of the first figure's column, by default net_per_unit_staked, so the edge lines up
  // on the right with the figures it is compared with. Without any figure column it is 0.
  const size_t unitWidth = columns.size() > axes.size() ? columns[axes.size()].width : 0;
  reference += std::string(unitWidth - std::min(unitWidth, edge.size()), ' ') + edge +
               "  the wheel's edge\n";

  std::string out = wrapped(report.heading, kTableWidth) + "\n";
  out += verdictText(report) + "\n";
  out += "Sorted by " + report.sort + ", best first" +
         (report.holdout
              ? " on the first " + sessionsText(report.holdout->ranked) + "; held out: the other " +
                    sessionsText(report.holdout->sessions - report.holdout->ranked)
              : std::string()) +
         ".\n\n";
  out += render([](const Column& c) { return c.top; });
  out += render([](const Column& c) { return c.bottom; });
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == referenceAt) out += reference;
    out += render([i](const Column& c) { return c.cells[i]; });
  }
  // Every row was above the edge, or there are no rows, so the loop never reached the place for
  // the wheel's line.
  if (referenceAt >= rows.size()) out += reference;
  out += "\n" + footerText(report);
  return out;
}

// The header comes from fieldNames and the cells from rowObject, matched by position alone, so the
// two must list the same columns in the same order.
std::string csvText(const Report& report) {
  std::string out;
  std::vector<std::string> names = fieldNames(&report.grid);
  // The header gains the held-out names by the report's cut, while a row gains the cells by its
  // own held-out figures. The two must be set together, or the cells no longer stand under their
  // names.
  if (report.holdout) {
    for (std::string_view name : kFigureNames)
      names.push_back(std::string(kHeldOut) + std::string(name));
    if (report.grid.money())
      for (std::string_view name : kMoneyFigureNames)
        names.push_back(std::string(kHeldOut) + std::string(name));
  }
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + names[i];
  out += "\n";
  for (const Row& row : report.rows) {
    const Json object = rowObject(report.grid, row);
    bool first = true;
    for (const auto& item : object.items()) {
      if (!first) out += ",";
      first = false;
      out += csvCell(item.value());
    }
    out += "\n";
  }
  return out;
}

// A dump without indentation holds no line break, as those inside strings are escaped, so each row
// is exactly one line. Missing figures stay null here.
std::string jsonlText(const Report& report) {
  std::string out;
  for (const Row& row : report.rows) out += rowObject(report.grid, row).dump() + "\n";
  return out;
}

// Draws two panels on shared rows, the net per unit staked on the left and a session's net result
// on the right. It first measures the labels and the ranges, which fix the width and the scales,
// then the footer, which fixes the height, and only then writes the elements, since the root
// element needs both sizes.
std::string svgText(const Report& report) {
  const Grid& grid = report.grid;
  const std::vector<Row>& rows = report.rows;
  const size_t shown = std::min(rows.size(), kMostPlotted);
  constexpr double kRowHeight = 18, kTop = 64, kLabelX = 8, kPanel = 300, kGap = 40,
                   kCharWidth = 6.2;  // the average width of a character at 11 px sans-serif

  std::vector<std::string> labels;
  size_t longest = 0;
  for (size_t i = 0; i < shown; ++i) {
    labels.push_back(settingLabel(grid, rows[i].setting) + (rows[i].figures.differs ? " *" : ""));
    longest = std::max(longest, labels.back().size());
  }
  // The left panel starts past the longest label: 30 characters give 8 + 6.2 * 30 + 16 = 210.
  const double unitLeft = kLabelX + kCharWidth * static_cast<double>(longest) + 16;
  const double unitRight = unitLeft + kPanel, netLeft = unitRight + kGap,
               netRight = netLeft + kPanel, width = netRight + 24;

  // Starting from the edge and from 0 keeps both reference lines inside their panels, whatever the
  // figures are.
  double unitLow = kWheelEdge, unitHigh = kWheelEdge, netLow = 0, netHigh = 0;
  auto meanStake = [](const SettingFigures& f) {
    // At least 1 in the divisor, so a setting without sessions gives 0 and not a division by zero.
    return static_cast<double>(f.staked) / static_cast<double>(std::max<int64_t>(f.sessions, 1));
  };
  for (size_t i = 0; i < shown; ++i) {
    // The held-out intervals stretch the left scale too, as they are drawn on it. Rows without an
    // interval draw nothing there and are skipped.
    for (const SettingFigures* f :
         {&rows[i].figures, rows[i].heldOut ? &*rows[i].heldOut : nullptr}) {
      if (!f || !f->hasInterval()) continue;
      unitLow = std::min(unitLow, f->perUnitLow);
      unitHigh = std::max(unitHigh, f->perUnitHigh);
    }
    const SettingFigures& f = rows[i].figures;
    // The place of the red tick, taken into the range so that it can't fall outside the panel.
    const double expected = kWheelEdge * meanStake(f);
    netLow = std::min({netLow, static_cast<double>(f.netP5), expected});
    netHigh = std::max({netHigh, static_cast<double>(f.netP95), expected});
  }
  // Adds 5% of the range on each side, but no less than `least`: -0.05 to 0.01 becomes -0.053 to
  // 0.013. The minimum also keeps the range from being empty, since unitX and netX divide by it.
  auto widen = [](double& low, double& high, double least) {
    const double margin = std::max((high - low) * 0.05, least);
    low -= margin;
    high += margin;
  };
  widen(unitLow, unitHigh, 1e-4);
  widen(netLow, netHigh, 1);
  // A linear scale: the low end falls on the panel's left side, the high end on its right, and a
  // value halfway between in the middle.
  auto unitX = [&](double v) {
    return unitLeft + (v - unitLow) / (unitHigh - unitLow) * (unitRight - unitLeft);
  };
  auto netX = [&](double v) {
    return netLeft + (v - netLow) / (netHigh - netLow) * (netRight - netLeft);
  };
  auto num = [](double v) { return decimal(v, 1); };
  // The words are escaped here, so callers pass them plain. `extra` goes into the tag as it is and
  // must be finished attributes with a space before them.
  auto text = [&](double x, double y, const std::string& words, const std::string& extra = "") {
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\"" + extra + ">" + escapeXml(words) +
           "</text>\n";
  };
  auto line = [&](double x1, double y1, double x2, double y2, const std::string& style) {
    return "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" +
           num(y2) + "\" " + style + "/>\n";
  };

  const double bottom = kTop + kRowHeight * static_cast<double>(shown);
  // The footer, inside the picture, in lines that fit its width.
  std::string note = shown < rows.size()
                         ? "Drawn: the first " + std::to_string(shown) + " of " +
                               std::to_string(rows.size()) + " settings as sorted (at most " +
                               std::to_string(kMostPlotted) + "). "
                         : "Every setting is drawn (" + std::to_string(rows.size()) + "). ";
  note +=
      "Left: each setting's net per unit staked (dot) and its 95% interval (bar), none "
      "with fewer than " +
      std::to_string(kMinLiveBets) + " live bets";
  if (report.holdout) note += "; the grey bar below it is the held-out sessions'";
  note += ". * differs from the wheel's edge once the " +
          plural(static_cast<int64_t>(report.compared), "setting", "settings") +
          " compared are allowed for (Holm's step-down, 5% family-wise). Right: a session's "
          "net result, 5th to 95th percentile (line), quartiles (box) and median (thick tick); "
          "the red tick is the wheel's edge times the mean stake a session, the grey line 0.";
  // Wrapped by the same estimated character width as the labels, with 8 pixels kept free on each
  // side.
  const std::string footer = wrapped(note, static_cast<size_t>((width - 16) / kCharWidth));
  // Each line ends in a line break, so counting the breaks counts the lines.
  const auto footerLines = static_cast<double>(std::count(footer.begin(), footer.end(), '\n'));
  // Leaves room for the axes: the tick values stand 22 below the last row and the axis titles 38
  // below it.
  const double footerTop = bottom + 56;
  const double height = footerTop + 14 * footerLines + 8;

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" +
         num(height) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += text(8, 18, report.heading, " font-size=\"12\"");
  out += text(unitLeft, 38, "Net per unit staked, 95% interval", " font-weight=\"bold\"");
  out += text(netLeft, 38, "Net result a session", " font-weight=\"bold\"");

  // The value axes: round ticks, their values and grid lines, on each panel.
  const double axisY = bottom + 6;
  {
    // The ticks are whole numbers, so the scale is taken in hundredths of a percent. Rounding the
    // low end up and the high end down keeps the ticks inside the panel.
    const auto low = static_cast<int64_t>(std::ceil(unitLow * 1e4));
    const auto high = static_cast<int64_t>(std::floor(unitHigh * 1e4));
    const std::vector<int64_t> ticks = session::roundTicks(low, high, 5);
    const int64_t step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
    // Just enough decimals to tell the ticks apart: a step of 100 is 1% and needs none, 50 is 0.5%
    // and needs one, 5 is 0.05% and needs two.
    const int places = step >= 100 ? 0 : step >= 10 ? 1 : 2;
    out += line(unitLeft, axisY, unitRight, axisY, "stroke=\"#555\"");
    for (const int64_t tick : ticks) {
      // Back to a fraction for the position, while the label divides by 100 for percent: tick -250
      // is placed at -0.025 and reads "-2.5%".
      const double x = unitX(static_cast<double>(tick) / 1e4);
      // SVG paints in the order of the elements, so the grid lines come before the rows and the
      // bars lie on top of them.
      out += line(x, kTop - 6, x, axisY, "stroke=\"#eee\"");
      out += line(x, axisY, x, axisY + 4, "stroke=\"#555\"");
      out += text(x, axisY + 16, decimal(static_cast<double>(tick) / 100, places) + "%",
                  " text-anchor=\"middle\"");
    }
    out += text((unitLeft + unitRight) / 2, axisY + 32, "net per unit staked",
                " text-anchor=\"middle\"");
  }
  {
    // Net results are whole units already, so these ticks need no scaling.
    const auto low = static_cast<int64_t>(std::ceil(netLow));
    const auto high = static_cast<int64_t>(std::floor(netHigh));
    out += line(netLeft, axisY, netRight, axisY, "stroke=\"#555\"");
    for (const int64_t tick : session::roundTicks(low, high, 5)) {
      const double x = netX(static_cast<double>(tick));
      out += line(x, kTop - 6, x, axisY, "stroke=\"#eee\"");
      out += line(x, axisY, x, axisY + 4, "stroke=\"#555\"");
      out += text(x, axisY + 16, grouped(tick), " text-anchor=\"middle\"");
    }
    out += text((netLeft + netRight) / 2, axisY + 32, "net result a session (units of the bet)",
                " text-anchor=\"middle\"");
  }
  // The references: the wheel's edge, named, and no gain or loss.
  out += line(unitX(kWheelEdge), kTop - 12, unitX(kWheelEdge), bottom,
              "stroke=\"#c0392b\" stroke-dasharray=\"4 3\"");
  out += text(unitX(kWheelEdge) + 3, kTop - 4, "the wheel's edge " + percent(kWheelEdge),
              " fill=\"#c0392b\"");
  out += line(netX(0), kTop - 12, netX(0), bottom, "stroke=\"#888\" stroke-dasharray=\"2 2\"");
  out += text(netX(0) + 3, kTop - 4, "0", " fill=\"#888\"");

  for (size_t i = 0; i < shown; ++i) {
    const SettingFigures& f = rows[i].figures;
    // The middle of the row: 64 + 9 = 73 for the first, and 18 more for each one after.
    const double y = kTop + kRowHeight * static_cast<double>(i) + kRowHeight / 2;
    const std::string colour = f.differs ? "#c0392b" : "#2c3e50";
    // A text's y is its baseline, so 4 more centres the label on the row.
    out += text(kLabelX, y + 4, labels[i], f.differs ? " fill=\"#c0392b\"" : "");
    if (f.hasInterval()) {
      out += line(unitX(f.perUnitLow), y, unitX(f.perUnitHigh), y,
                  "stroke=\"" + colour + "\" stroke-width=\"2\"");
      out += "<circle cx=\"" + num(unitX(f.perUnit)) + "\" cy=\"" + num(y) + "\" r=\"3\" fill=\"" +
             colour + "\"/>\n";
    } else {
      // Takes the place of the bar and also of the dot: the net per unit of so few bets isn't
      // drawn as if it meant something. The right panel is still drawn for the row.
      out += text(unitLeft + 4, y + 4, withheldReason(f), " fill=\"#888\"");
    }
    if (rows[i].heldOut && rows[i].heldOut->hasInterval()) {
      const SettingFigures& h = *rows[i].heldOut;
      // Drawn 5 lower, so it doesn't hide the ranked interval when the two overlap.
      out += line(unitX(h.perUnitLow), y + 5, unitX(h.perUnitHigh), y + 5,
                  "stroke=\"#95a5a6\" stroke-width=\"2\"");
    }
    out += line(netX(static_cast<double>(f.netP5)), y, netX(static_cast<double>(f.netP95)), y,
                "stroke=\"#2c3e50\"");
    const double boxLeft = netX(static_cast<double>(f.netP25));
    // At least 1 wide, so the box can still be seen when both quartiles are the same.
    out += "<rect x=\"" + num(boxLeft) + "\" y=\"" + num(y - 5) + "\" width=\"" +
           num(std::max(netX(static_cast<double>(f.netP75)) - boxLeft, 1.0)) +
           "\" height=\"10\" fill=\"#aed6f1\" stroke=\"#2c3e50\"/>\n";
    // What the wheel's edge takes from a session's stake on average.
    const double expected = netX(kWheelEdge * meanStake(f));
    out += line(expected, y - 7, expected, y + 7, "stroke=\"#c0392b\"");
    // Drawn after the box, whose fill would otherwise cover it.
    const double median = netX(static_cast<double>(f.netMedian));
    out += line(median, y - 5, median, y + 5, "stroke=\"#2c3e50\" stroke-width=\"2\"");
  }
  double y = footerTop;
  // Writes one text element a line, as SVG text doesn't break by itself. The footer must end in a
  // line break: without one the last search gives npos, and adding 1 wraps `from` back to 0.
  for (size_t from = 0; from < footer.size();) {
    const size_t end = footer.find('\n', from);
    out += text(8, y, footer.substr(from, end - from));
    // The same 14 a line that the picture's height was worked out with; the two must change
    // together.
    y += 14;
    from = end + 1;
  }
  out += "</svg>\n";
  return out;
}

}  // namespace kelvora::sweep
