// The relation squares of "TESSARIN-3": the spun number's line of the chosen
// square becomes the proposal, lit one number per tick, repeats removed at the end.
#include <algorithm>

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

  // The line is split one character at a time through the caption of
  // SquareLabel1: a field becomes a line of the proposal only when a ";"
  // follows it, so a last field without one stays behind in the caption.
  const std::string line = square->line(n);
  const size_t length = line.size();
  auto charAt = [&line, length](size_t p) {  // p counts from 1; past the end: ""
    return p >= 1 && p <= length ? std::string(1, line[p - 1]) : std::string();
  };
  size_t p = 1;
  for (size_t pass = 0; pass < length; ++pass) {
    SquareLabel1.setCaption(SquareLabel1.caption() + charAt(p));
    p += 1;
    if (charAt(p) == ";") {
      Prediction_List.append(SquareLabel1.caption());
      SquareLabel1.setCaption("");
      p += 1;
    }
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
  // Keeps the first occurrence of each number, in order.
  std::vector<std::string> kept;
  const int count = Prediction_List.count();
  for (int i = 0; i < count; ++i) {
    const std::string& line = Prediction_List.line(i);
    if (std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
  }
  if (static_cast<int>(kept.size()) != count) Prediction_List.assign(kept);
  Sequence_Length = Prediction_List.count();
}

void Engine::SquareActNumber_LightClick() {
  if (SafeLevel.position() <= Loss_Streak) lightMark(Light_Number);
}

}  // namespace kelvora
