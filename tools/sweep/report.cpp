// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sweep/report.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/convert.h"

namespace kelvora::sweep {

namespace {

using Json = nlohmann::ordered_json;

// A figure rounded to `places` decimals, so the files carry no noise digits.
Json rounded(double value, int places) {
  if (std::isnan(value)) return nullptr;
  const double scale = std::pow(10.0, places);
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
    "ahead_share",
    "deepest_drawdown",
    "highest_bet",
    "table_end_sessions",
};
// The player's money's figures, after the others, in the files of a sweep
// that gives any of the table and the player's money a value.
constexpr std::string_view kMoneyFigureNames[] = {
    "ruined_share",         "ruined_share_low",  "ruined_share_high", "goal_share",
    "goal_share_low",       "goal_share_high",   "stop_loss_share",   "stop_loss_share_low",
    "stop_loss_share_high", "spins_to_end_mean", "table_max_hits",
};
// Fields where less is better, sorted lowest first.
constexpr std::string_view kLowestFirst[] = {"deepest_drawdown",   "highest_bet",
                                             "table_end_sessions", "ruined_share",
                                             "stop_loss_share",    "table_max_hits"};

// Whether setting k has a column: the table and the player's money only
// where the sweep gives them values.
bool hasColumn(const Grid& grid, size_t k) {
  return grid.money() || !isMoneySetting(kPlayerSettings[k]);
}

Json rowObject(const Grid& grid, const Row& row) {
  Json object;
  const SettingValues& values = grid.setting(row.setting);
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    if (!hasColumn(grid, k)) continue;
    const std::string key(kPlayerSettings[k].names().column);
    if (onSequentialPanel(kPlayerSettings[k]) && !grid.sequential(row.setting))
      object[key] = nullptr;
    else if (kPlayerSettings[k].form() == ValueForm::ItemText)
      object[key] = grid.text(k, values[k]);
    else
      object[key] = values[k];
  }
  const SettingFigures& f = row.figures;
  object["sessions"] = f.sessions;
  object["spins"] = f.spins;
  object["live_bets"] = f.liveBets;
  object["staked"] = f.staked;
  object["net_total"] = f.netTotal;
  object["net_mean"] = rounded(f.netMean, 2);
  object["net_median"] = f.netMedian;
  object["net_p5"] = f.netP5;
  object["net_p25"] = f.netP25;
  object["net_p75"] = f.netP75;
  object["net_p95"] = f.netP95;
  object["net_per_unit_staked"] = rounded(f.perUnit, 6);
  object["net_per_unit_staked_low"] = rounded(f.perUnitLow, 6);
  object["net_per_unit_staked_high"] = rounded(f.perUnitHigh, 6);
  object["interval_contains_edge"] = f.containsEdge;
  object["ahead_share"] = rounded(f.aheadShare, 4);
  object["deepest_drawdown"] = f.deepestDrawdown;
  object["highest_bet"] = f.highestBet;
  object["table_end_sessions"] = f.tableEndSessions;
  if (grid.money()) {
    const session::MoneyFigures& m = f.money;
    const auto share = [&object](const std::string& name, const session::Share& value) {
      object[name] = rounded(value.value, 4);
      object[name + "_low"] = rounded(value.low, 4);
      object[name + "_high"] = rounded(value.high, 4);
    };
    share("ruined_share", m.ruined);
    share("goal_share", m.goal);
    share("stop_loss_share", m.stopLoss);
    object["spins_to_end_mean"] = rounded(m.spinsToEndMean, 2);
    object["table_max_hits"] = m.tableMaxHits;
  }
  return object;
}

std::string percent(double share) {
  if (std::isnan(share)) return "-";
  return decimal(100 * share, 2) + "%";
}

// "[low, high]" as percentages. Built by appending: GCC 12 warns falsely
// (-Wrestrict) on chains of + in Release.
std::string interval(double low, double high) {
  std::string text = "[";
  text.append(percent(low)).append(", ").append(percent(high)).append("]");
  return text;
}

// A table's cell: its text and which side it keeps to.
struct Cell {
  std::string text;
  bool left = false;
};

std::string settingLabel(const Grid& grid, size_t setting) {
  std::string label;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k) {
    if (!grid.varies(k) || (onSequentialPanel(kPlayerSettings[k]) && !grid.sequential(setting)))
      continue;
    if (!label.empty()) label += "  ";
    label.append(kPlayerSettings[k].names().column)
        .append(" ")
        .append(grid.text(k, grid.setting(setting)[k]));
  }
  return label.empty() ? "the setting" : label;
}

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

std::string csvCell(const Json& value) {
  if (value.is_null()) return "";
  if (!value.is_string()) return value.dump();
  const std::string text = value.get<std::string>();
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::vector<std::string> fieldNames(const Grid* grid) {
  std::vector<std::string> names;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    if (!grid || hasColumn(*grid, k)) names.emplace_back(kPlayerSettings[k].names().column);
  for (std::string_view name : kFigureNames) names.emplace_back(name);
  if (!grid || grid->money())
    for (std::string_view name : kMoneyFigureNames) names.emplace_back(name);
  return names;
}

bool isField(std::string_view name) {
  const std::vector<std::string> names = fieldNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void sortRows(std::vector<Row>& rows, const Grid& grid, std::string_view field) {
  const auto axis =
      std::find_if(kPlayerSettings.begin(), kPlayerSettings.end(),
                   [field](const PlayerSetting& s) { return s.names().column == field; });
  if (axis != kPlayerSettings.end()) {
    const size_t k = indexOf(*axis);
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      return grid.setting(a.setting)[k] < grid.setting(b.setting)[k];
    });
    return;
  }
  const bool lowestFirst =
      std::find(std::begin(kLowestFirst), std::end(kLowestFirst), field) != std::end(kLowestFirst);
  std::vector<std::pair<double, size_t>> keys;
  keys.reserve(rows.size());
  const std::string key(field);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json value = rowObject(grid, rows[i])[key];
    double number = std::numeric_limits<double>::quiet_NaN();
    if (value.is_boolean())
      number = value.get<bool>() ? 1 : 0;
    else if (value.is_number())
      number = value.get<double>();
    keys.emplace_back(number, i);
  }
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

std::string tableText(const Grid& grid, const std::vector<Row>& rows, std::string_view field,
                      const std::string& heading) {
  std::vector<size_t> axes;
  for (size_t k = 0; k < kPlayerSettings.size(); ++k)
    if (grid.varies(k)) axes.push_back(k);
  if (axes.empty())
    for (size_t k = 0; k < kPlayerSettings.size() && !onSequentialPanel(kPlayerSettings[k]); ++k)
      axes.push_back(k);

  std::vector<std::vector<Cell>> lines;
  std::vector<Cell> head;
  for (size_t k : axes) head.push_back({std::string(kPlayerSettings[k].names().column), true});
  for (const char* title : {"net/staked", "95% interval", "", "mean net", "median", "p5", "p95",
                            "ahead", "drawdown", "top bet", "table ends", "live bets", "staked"})
    head.push_back({title, false});
  if (grid.money())
    for (const char* title : {"ruined", "goal", "stop-loss", "spins to end", "max hits"})
      head.push_back({title, false});
  head[axes.size() + 1].left = true;
  head[axes.size() + 2].left = true;
  lines.push_back(head);

  // The wheel's line goes where its figure falls when the rows are sorted by
  // the net per unit staked, otherwise first.
  const bool byPerUnit = field == kDefaultSort;
  size_t referenceAt = 0;
  if (byPerUnit)
    while (referenceAt < rows.size() && rows[referenceAt].figures.perUnit > kWheelEdge)
      ++referenceAt;

  int marked = 0;
  for (const Row& row : rows) {
    const SettingFigures& f = row.figures;
    std::vector<Cell> cells;
    for (size_t k : axes) {
      const bool applies = !onSequentialPanel(kPlayerSettings[k]) || grid.sequential(row.setting);
      cells.push_back({applies ? grid.text(k, grid.setting(row.setting)[k]) : "-", true});
    }
    cells.push_back({percent(f.perUnit)});
    cells.push_back({std::isnan(f.perUnit) ? "-" : interval(f.perUnitLow, f.perUnitHigh), true});
    cells.push_back({f.containsEdge ? "" : "*", true});
    if (!f.containsEdge) ++marked;
    cells.push_back({decimal(f.netMean, 2)});
    cells.push_back({std::to_string(f.netMedian)});
    cells.push_back({std::to_string(f.netP5)});
    cells.push_back({std::to_string(f.netP95)});
    cells.push_back({percent(f.aheadShare)});
    cells.push_back({std::to_string(f.deepestDrawdown)});
    cells.push_back({std::to_string(f.highestBet)});
    cells.push_back({std::to_string(f.tableEndSessions)});
    cells.push_back({std::to_string(f.liveBets)});
    cells.push_back({std::to_string(f.staked)});
    if (grid.money()) {
      const session::MoneyFigures& m = f.money;
      for (const session::Share& share : {m.ruined, m.goal, m.stopLoss})
        cells.push_back({percent(share.value).append(" ").append(interval(share.low, share.high))});
      cells.push_back({decimal(m.spinsToEndMean, 1)});
      cells.push_back({std::to_string(m.tableMaxHits)});
    }
    lines.push_back(std::move(cells));
  }

  std::vector<size_t> widths(head.size(), 0);
  for (const auto& cells : lines)
    for (size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], cells[c].text.size());
  auto render = [&widths](const std::vector<Cell>& cells) {
    std::string line;
    for (size_t c = 0; c < cells.size(); ++c) {
      if (widths[c] == 0) continue;
      const std::string pad(widths[c] - cells[c].text.size(), ' ');
      if (!line.empty()) line += "  ";
      line += cells[c].left ? cells[c].text + pad : pad + cells[c].text;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
  };
  size_t settingWidth = 0;
  for (size_t c = 0; c < axes.size(); ++c) settingWidth += widths[c] + 2;
  std::string reference(settingWidth, ' ');
  const std::string edge = percent(kWheelEdge);
  reference += std::string(widths[axes.size()] - std::min(widths[axes.size()], edge.size()), ' ');
  reference += edge + "  the wheel: every bet returns 36/37 of its stake on average\n";

  std::string out = heading + "\n";
  out += "Sorted by " + std::string(field) + ", best first.\n\n";
  out += render(lines[0]);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == referenceAt) out += reference;
    out += render(lines[i + 1]);
  }
  if (referenceAt >= rows.size()) out += reference;
  out += "\n";
  if (marked > 0)
    out += "* " + std::to_string(marked) + (marked == 1 ? " setting's" : " settings'") +
           " 95% interval does not contain " + edge +
           ": a run this far from the wheel's edge, or chance (1 in 20 of them).\n";
  else
    out += "Every setting's 95% interval contains the wheel's " + edge + ".\n";
  return out;
}

std::string csvText(const Grid& grid, const std::vector<Row>& rows) {
  std::string out;
  const std::vector<std::string> names = fieldNames(&grid);
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + names[i];
  out += "\n";
  for (const Row& row : rows) {
    const Json object = rowObject(grid, row);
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

std::string jsonlText(const Grid& grid, const std::vector<Row>& rows) {
  std::string out;
  for (const Row& row : rows) out += rowObject(grid, row).dump() + "\n";
  return out;
}

std::string svgText(const Grid& grid, const std::vector<Row>& rows, const std::string& heading) {
  constexpr size_t kMostRows = 60;
  constexpr double kRowHeight = 18, kTop = 64, kLabelX = 8, kUnitLeft = 300, kUnitRight = 580,
                   kNetLeft = 620, kNetRight = 900, kWidth = 920;
  const size_t shown = std::min(rows.size(), kMostRows);

  double unitLow = kWheelEdge, unitHigh = kWheelEdge, netLow = 0, netHigh = 0;
  for (size_t i = 0; i < shown; ++i) {
    const SettingFigures& f = rows[i].figures;
    if (!std::isnan(f.perUnit)) {
      unitLow = std::min(unitLow, f.perUnitLow);
      unitHigh = std::max(unitHigh, f.perUnitHigh);
    }
    const double expected = kWheelEdge * static_cast<double>(f.staked) /
                            static_cast<double>(std::max<int64_t>(f.sessions, 1));
    netLow = std::min({netLow, static_cast<double>(f.netP5), expected});
    netHigh = std::max({netHigh, static_cast<double>(f.netP95), expected});
  }
  auto widen = [](double& low, double& high) {
    const double margin = std::max((high - low) * 0.05, 1e-9);
    low -= margin;
    high += margin;
  };
  widen(unitLow, unitHigh);
  widen(netLow, netHigh);
  auto unitX = [&](double v) {
    return kUnitLeft + (v - unitLow) / (unitHigh - unitLow) * (kUnitRight - kUnitLeft);
  };
  auto netX = [&](double v) {
    return kNetLeft + (v - netLow) / (netHigh - netLow) * (kNetRight - kNetLeft);
  };
  auto num = [](double v) { return decimal(v, 1); };

  const double height = kTop + kRowHeight * static_cast<double>(shown) + 40;
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth) + "\" height=\"" +
         num(height) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += "<text x=\"8\" y=\"16\" font-size=\"12\">" + escapeXml(heading) + "</text>\n";
  out += "<text x=\"" + num(kUnitLeft) + "\" y=\"40\">Net per unit staked, 95% interval</text>\n";
  out += "<text x=\"" + num(kNetLeft) +
         "\" y=\"40\">Net result a session: 5-95th pct., quartiles, median</text>\n";
  const double bottom = kTop + kRowHeight * static_cast<double>(shown);
  // The references: the wheel's edge, and no gain or loss.
  out += "<line x1=\"" + num(unitX(kWheelEdge)) + "\" y1=\"" + num(kTop - 12) + "\" x2=\"" +
         num(unitX(kWheelEdge)) + "\" y2=\"" + num(bottom) +
         "\" stroke=\"#c0392b\" stroke-dasharray=\"4 3\"/>\n";
  out += "<text x=\"" + num(unitX(kWheelEdge) + 3) + "\" y=\"" + num(kTop - 4) +
         "\" fill=\"#c0392b\">wheel " + percent(kWheelEdge) + "</text>\n";
  out += "<line x1=\"" + num(netX(0)) + "\" y1=\"" + num(kTop - 12) + "\" x2=\"" + num(netX(0)) +
         "\" y2=\"" + num(bottom) + "\" stroke=\"#888\" stroke-dasharray=\"2 2\"/>\n";
  for (size_t i = 0; i < shown; ++i) {
    const SettingFigures& f = rows[i].figures;
    const double y = kTop + kRowHeight * static_cast<double>(i) + kRowHeight / 2;
    const std::string colour = f.containsEdge ? "#2c3e50" : "#c0392b";
    out += "<text x=\"" + num(kLabelX) + "\" y=\"" + num(y + 4) + "\">" +
           escapeXml(settingLabel(grid, rows[i].setting)) + (f.containsEdge ? "" : " *") +
           "</text>\n";
    if (!std::isnan(f.perUnit)) {
      out += "<line x1=\"" + num(unitX(f.perUnitLow)) + "\" y1=\"" + num(y) + "\" x2=\"" +
             num(unitX(f.perUnitHigh)) + "\" y2=\"" + num(y) + "\" stroke=\"" + colour +
             "\" stroke-width=\"2\"/>\n";
      out += "<circle cx=\"" + num(unitX(f.perUnit)) + "\" cy=\"" + num(y) + "\" r=\"3\" fill=\"" +
             colour + "\"/>\n";
    }
    out += "<line x1=\"" + num(netX(static_cast<double>(f.netP5))) + "\" y1=\"" + num(y) +
           "\" x2=\"" + num(netX(static_cast<double>(f.netP95))) + "\" y2=\"" + num(y) +
           "\" stroke=\"#2c3e50\"/>\n";
    const double boxLeft = netX(static_cast<double>(f.netP25));
    out += "<rect x=\"" + num(boxLeft) + "\" y=\"" + num(y - 5) + "\" width=\"" +
           num(std::max(netX(static_cast<double>(f.netP75)) - boxLeft, 1.0)) +
           "\" height=\"10\" fill=\"#aed6f1\" stroke=\"#2c3e50\"/>\n";
    // What the wheel's edge takes from a session's stake on average.
    const double expected = netX(kWheelEdge * static_cast<double>(f.staked) /
                                 static_cast<double>(std::max<int64_t>(f.sessions, 1)));
    out += "<line x1=\"" + num(expected) + "\" y1=\"" + num(y - 7) + "\" x2=\"" + num(expected) +
           "\" y2=\"" + num(y + 7) + "\" stroke=\"#c0392b\"/>\n";
    const double median = netX(static_cast<double>(f.netMedian));
    out += "<line x1=\"" + num(median) + "\" y1=\"" + num(y - 5) + "\" x2=\"" + num(median) +
           "\" y2=\"" + num(y + 5) + "\" stroke=\"#2c3e50\" stroke-width=\"2\"/>\n";
  }
  std::string note = shown < rows.size() ? "The first " + std::to_string(shown) + " of " +
                                               std::to_string(rows.size()) + " settings as sorted. "
                                         : "";
  note += "* the interval does not contain the wheel's edge. Net results from " +
          decimal(netLow, 0) + " to " + decimal(netHigh, 0) +
          "; the grey line is 0, a red tick the wheel's edge times the mean stake.";
  out += "<text x=\"8\" y=\"" + num(bottom + 24) + "\">" + escapeXml(note) + "</text>\n";
  out += "</svg>\n";
  return out;
}

}  // namespace kelvora::sweep
