// SPDX-License-Identifier: GPL-3.0-or-later
// The relation squares of "TESSARIN-3": the spun number's line of the chosen
// square becomes the proposal, lit one number per tick, repeats removed at the end.
#include "engine/engine.h"

namespace kelvora {

void Engine::SquareConvertClick() {
  Prediction_List.clear();
  SquareLabel1.setCaption("");
  const int32_t n = CurrentNum.tag();
  const NumberList* square = nullptr;
  if (Square_Table == 1) square = &Square1;
  if (Square_Table == 2) square = &Square2;
  if (Square_Table == 3) square = &Square3;
  if (!square) return;

  // A field is one character of any kind followed by the characters up to
  // the next ";", and becomes a line of the proposal only when that ";"
  // follows: a last field without one stays behind in SquareLabel1.
  const std::string& line = square->line(n);
  const size_t length = line.size();
  size_t p = 0;
  while (p < length) {
    const size_t first = p++;
    while (p < length && line[p] != ';') ++p;
    const std::string_view field(line.data() + first, p - first);
    if (p == length) {
      SquareLabel1.setCaption(field);
      break;
    }
    Prediction_List.append(field);
    ++p;  // past the ";"
  }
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
