// SPDX-License-Identifier: GPL-3.0-or-later
// The relation squares of "TESSARIN-3": the spun number's line of the chosen
// square becomes the proposal, lit one number per tick, repeats removed at the end.
#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/squares_data.h"

namespace kelvora {

namespace {

// A field is one character of any kind followed by the characters up to the
// next ";", and becomes a line of the proposal only when that ";" follows: a
// last field without one stays behind in SquareLabel1. `field` takes each
// field that becomes a line; the rest is returned.
template <typename Field>
std::string_view splitFields(std::string_view line, Field&& field) {
  size_t p = 0;
  while (p < line.size()) {
    const size_t first = p++;
    while (p < line.size() && line[p] != ';') ++p;
    const std::string_view text = line.substr(first, p - first);
    if (p == line.size()) return text;
    field(text);
    ++p;  // past the ";"
  }
  return {};
}

// A square's line split once: every field a wheel number, so that the
// proposal is written in one move on each spin.
struct SplitLine {
  bool numbersOnly = true;
  std::vector<uint8_t> numbers;
  std::string rest;
};

using SplitSquare = std::array<SplitLine, kNumbers>;

SplitSquare split(const std::vector<std::string>& lines) {
  SplitSquare square;
  for (size_t n = 0; n < square.size() && n < lines.size(); ++n) {
    SplitLine& out = square[n];
    out.rest = splitFields(lines[n], [&out](std::string_view field) {
      const std::optional<uint64_t> number = parseWholeNumber(field, kNumbers - 1);
      if (number)
        out.numbers.push_back(static_cast<uint8_t>(*number));
      else
        out.numbersOnly = false;
    });
  }
  return square;
}

// The squares never change: they hold the lines they were made with, split
// here once for every engine of the program.
const SplitLine* splitLine(int32_t table, int32_t n) {
  static const std::array<SplitSquare, 3> kSquares = {split(square1Lines()), split(square2Lines()),
                                                      split(square3Lines())};
  if (n < 0 || n >= kNumbers) return nullptr;
  return &kSquares[static_cast<size_t>(table - 1)][static_cast<size_t>(n)];
}

}  // namespace

void Engine::SquareConvertClick() {
  Prediction_List.clear();
  SquareLabel1.setCaption("");
  const int32_t n = CurrentNum.tag();
  const NumberList* square = nullptr;
  if (Square_Table == 1) square = &Square1;
  if (Square_Table == 2) square = &Square2;
  if (Square_Table == 3) square = &Square3;
  if (!square) return;

  const SplitLine* split = splitLine(Square_Table, n);
  std::string_view rest;
  if (split && split->numbersOnly) {
    if (!split->numbers.empty())
      Prediction_List.assignNumbers(split->numbers.data(),
                                    split->numbers.data() + split->numbers.size());
    rest = split->rest;
  } else {
    rest = splitFields(square->line(n),
                       [this](std::string_view field) { Prediction_List.append(field); });
  }
  if (!rest.empty()) SquareLabel1.setCaption(rest);
}

void Engine::SquareTimerTimer() {
  ProgressBar.setMaxValue(Prediction_List.count() - 1);
  ProgressBar.setProgress(ProgressBar.progress() + 1);
  Light_Number = Prediction_List.number(Square_Tick);
  // In "TESSARIN-3" lighting leaves the list alone, so the run keeps its length.
  ActNumber_LightClick();
  Square_Tick += 1;
  if (Prediction_List.count() != Square_Tick) return;

  SquareTimer.setEnabled(false);
  ProgressBar.setProgress(0);  // the maximum of the last tick stays
  Square_Tick = 0;
  SquareActNumbers_CheckClick();
  Sequence_Length = Prediction_List.count();
  Enable_ButtonsClick();
}

void Engine::SquareActNumbers_CheckClick() {
  Prediction_List.removeRepeats();
  Sequence_Length = Prediction_List.count();
}

void Engine::SquareActNumber_LightClick() {
  if (safeLevelOpen()) lightMark(Light_Number);
}

}  // namespace kelvora
