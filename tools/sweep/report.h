// SPDX-License-Identifier: GPL-3.0-or-later
// The report of a sweep: the verdict and a table for the terminal, the CSV
// and JSONL files with every figure of every setting, and a chart of each
// setting's interval and spread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sweep/figures.h"
#include "tools/sweep/grid.h"

namespace kelvora::sweep {

struct Row {
  size_t setting;  // in the grid
  SettingFigures figures;
  // With --holdout, the figures of the sessions the setting was not ranked on.
  std::optional<SettingFigures> heldOut;
};

// How --holdout cut the sessions: the first `ranked` of `sessions` rank the
// settings, the others are held out.
struct HoldoutCut {
  uint64_t ranked = 0;
  uint64_t sessions = 0;
};

// The first `FRACTION` of `sessions` (rounded to the nearest session), or a
// SweepError naming --holdout when it is not in (0, 1) or leaves a part empty.
HoldoutCut cutSessions(std::string_view fraction, uint64_t sessions);

inline constexpr std::string_view kDefaultSort = "net_per_unit_staked";
// The width the table keeps to when --columns does not say otherwise.
inline constexpr size_t kTableWidth = 100;
// The most settings the chart draws.
inline constexpr size_t kMostPlotted = 300;

// The names of the columns of the files, settings first: the fields --sort
// takes. With `grid`, those of its files (the table and the player's money,
// and their figures, only where it gives them values); without, all.
std::vector<std::string> fieldNames(const Grid* grid = nullptr);
bool isField(std::string_view name);

// The names --columns takes, in the order the table prefers them.
std::vector<std::string> tableColumnNames(bool holdout, bool money);
// The table's figure columns from --columns ("all", or names separated by
// commas), or a SweepError naming --columns and the value.
std::vector<std::string> parseColumns(std::string_view given, bool holdout, bool money);

// Best first by `field` (the highest net, the lowest drawdown, the settings
// in their order), ties in the grid's order, settings with no stake last.
void sortRows(std::vector<Row>& rows, const Grid& grid, std::string_view field);

struct Report {
  const Grid& grid;
  std::vector<Row> rows;  // sorted
  std::string sort;
  std::string heading;  // what was swept, in a line
  std::optional<HoldoutCut> holdout;
  // The table's figure columns; empty: as many of the preferred as fit kTableWidth.
  std::vector<std::string> columns;
  size_t compared = 0;  // settings with an interval, which Holm's step-down compared
};

// Sorts the rows and marks, by Holm's step-down, the settings that differ
// from the wheel's edge.
Report makeReport(const Grid& grid, std::vector<Row> rows, std::string sort, std::string heading,
                  std::optional<HoldoutCut> holdout, std::vector<std::string> columns);

// The verdict in a few plain lines, then the table and its footer.
std::string tableText(const Report& report);
std::string csvText(const Report& report);
std::string jsonlText(const Report& report);
std::string svgText(const Report& report);

}  // namespace kelvora::sweep
