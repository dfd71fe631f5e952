// Spin entry: a click on a number's cell records the spin, shows it in the
// history strip, takes the undo snapshot and, from the fifth spin on, scores
// it and starts the proposal of the next active numbers.
#include "engine.h"

namespace kelvora {

void Engine::ButtonClick(int number) {
  CurrentNum.setTag(number);
  Analyse.Click();
}

void Engine::AnalyseClick() {
  Spin_Count += 1;
  CurrentNumber.Click();
  HistoryNum.Click();
  SaveState.Click();
  if (NumbersList.count() <= 4) return;

  if (Game_Mode.itemIndex() == 0) {
    Disable_Buttons.Click();
    Hide_Active.Click();
    WinCalc.Click();
    if (Fixed_Matrix.checked() && Last_Spin_Won != 0)
      Fixed_Matrix_Timer.setEnabled(true);
    else
      Analize_Mode2.Click();
  }
  Bet_Change_Save.Click();
}

void Engine::CurrentNumberClick() {
  NumbersList.append(IntToStr(CurrentNum.tag()));
}

namespace {

bool isRed(std::string_view caption) {
  static constexpr std::string_view kRed[] = {"1",  "3",  "5",  "7",  "9",  "12", "14", "16", "18",
                                              "19", "21", "23", "25", "27", "30", "32", "34", "36"};
  for (std::string_view red : kRed)
    if (caption == red) return true;
  return false;
}

}  // namespace

void Engine::HistoryNumClick() {
  for (size_t k = 11; k >= 2; --k) Num[k]->setColor(Num[k - 1]->color());
  for (size_t k = 11; k >= 2; --k) Num[k]->setCaption(Num[k - 1]->caption());
  Label& newest = *Num[1];
  newest.setCaption(IntToStr(CurrentNum.tag()));
  if (isRed(newest.caption())) {
    newest.setColor(colors::kMaroon);
  } else {
    newest.setColor(colors::kDarkGrey);
    if (newest.caption() == "0") newest.setColor(colors::kGreen);
  }
}

}  // namespace kelvora
