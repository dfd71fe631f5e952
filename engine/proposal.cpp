// The proposal of active numbers: the random run, the Fixed Matrix replay,
// the lighting step with its Safe Level gate.
#include "engine/engine.h"

namespace kelvora {

void Engine::Analize_Mode2Click() {
  Mode2_Numbers_Cur.assign(Mode2_Numbers_Def);
  Hide_Active.Click();
  Prediction_List.clear();
  Timer_Mode2.setEnabled(true);
}

void Engine::Timer_Mode2Timer() {
  // Every tick reseeds with the calendar second, so ticks within one second
  // draw the same values.
  const int64_t ms = scheduler_.nowMs();
  const int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  random.seed(static_cast<uint32_t>(seconds));

  const int interval = static_cast<int>(random.draw() % 250);
  Timer_Mode2.setInterval(interval < 100 ? 150 : interval);
  ProgressBar.setProgress(ProgressBar.progress() + 1);
  Mode2_Tick += 1;

  if (Mode2_Tick <= 18) {
    const int count = Mode2_Numbers_Cur.count();
    const int i = count == 0 ? 0 : static_cast<int>(random.draw() % static_cast<uint32_t>(count));
    Light_Number = StrToInt(Mode2_Numbers_Cur.line(i));
    Mode2_Numbers_Cur.remove(i);
  }
  ActNumber_Light.Click();

  if (Mode2_Tick > 18) {
    ProgressBar.setProgress(0);
    Timer_Mode2.setEnabled(false);
    Mode2_Tick = 0;
    Enable_Buttons.Click();
  }
}

void Engine::Fixed_Matrix_TimerTimer() {
  Light_Number = StrToInt(Prediction_List.line(Fixed_Matrix_Timer.tag()));
  ActNumber_Light.Click();
  Fixed_Matrix_Timer.setTag(Fixed_Matrix_Timer.tag() + 1);
  ProgressBar.setProgress(ProgressBar.progress() + 1);
  if (Fixed_Matrix_Timer.tag() == 18) {
    Fixed_Matrix_Timer.setEnabled(false);
    ProgressBar.setProgress(0);
    Fixed_Matrix_Timer.setTag(0);
    Enable_Buttons.Click();
  }
}

void Engine::ActNumber_LightClick() {
  const int mode = Game_Mode.itemIndex();
  const bool gateOpen = Loss_Streak >= SafeLevel.position();
  bool light = false;
  switch (mode) {
    case 0:
    case 1:
      if (Prediction_List.count() < 18) Prediction_List.append(IntToStr(Light_Number));
      light = gateOpen;
      break;
    case 2:
      Prediction_List.append(IntToStr(Light_Number));
      light = true;
      break;
    case 3:
      light = gateOpen;
      break;
    default:
      return;
  }
  if (light) lightMark(Light_Number);
}

void Engine::lightMark(int n) {
  if (Image* mark = actNumber(n)) {
    mark->setVisible(true);
    Bet_Active = 1;
  }
}

void Engine::Hide_ActiveClick() {
  for (Image& mark : Act_Number) mark.setVisible(false);
}

void Engine::SafeLevelChange() {
  Label11.setCaption(IntToStr(SafeLevel.position()));
}

void Engine::Check_Bet_ActiveClick() {
  for (const Image& mark : Act_Number) {
    if (mark.visible()) {
      Bet_Active = 1;
      return;
    }
  }
}

}  // namespace kelvora
