// SPDX-License-Identifier: GPL-3.0-or-later
// The report of a sweep: a table for the terminal, the CSV and JSONL files
// with every figure of every setting, and a chart of each setting's spread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sweep/figures.h"
#include "tools/sweep/grid.h"

namespace kelvora::sweep {

struct Row {
  size_t setting;  // in the grid
  SettingFigures figures;
};

inline constexpr std::string_view kDefaultSort = "net_per_unit_staked";

// The names of the columns of the files, settings first: the fields --sort
// takes. With `grid`, those of its files (the table and the player's money,
// and their figures, only where it gives them values); without, all.
std::vector<std::string> fieldNames(const Grid* grid = nullptr);
bool isField(std::string_view name);

// Best first by `field` (the highest net, the lowest drawdown, the settings
// in their order), ties in the grid's order, settings with no stake last.
void sortRows(std::vector<Row>& rows, const Grid& grid, std::string_view field);

// `heading` says what was swept, in a line.
std::string tableText(const Grid& grid, const std::vector<Row>& rows, std::string_view field,
                      const std::string& heading);
std::string csvText(const Grid& grid, const std::vector<Row>& rows);
std::string jsonlText(const Grid& grid, const std::vector<Row>& rows);
std::string svgText(const Grid& grid, const std::vector<Row>& rows, const std::string& heading);

}  // namespace kelvora::sweep
