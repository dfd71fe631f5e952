// SPDX-License-Identifier: GPL-3.0-or-later
// The proposal of active numbers: the random run over the whole wheel, the
// run over the three classic pools, the Fixed Matrix replay, the lighting
// step with its Safe Level gate.
#include "engine/engine.h"
#include "engine/game_rules.h"

namespace kelvora {

void Engine::Analize_Mode2Click() {
  Mode2_Numbers_Cur.assign(Mode2_Numbers_Def);
  Hide_ActiveClick();
  Prediction_List.clear();
  Timer_Mode2.setEnabled(true);
}

const Engine::SecondDraws& Engine::drawsNow() {
  // The time of the event under way, as its host was told it.
  const int64_t ms = eventDepth_ > 0 ? eventMs_ : scheduler_.nowMs();
  // Unsigned: a time at either end of the range wraps instead of overflowing.
  if (static_cast<uint64_t>(ms) - drawnFromMs_ < drawnForMs_) return draws_;
  const int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  random.seed(static_cast<uint32_t>(seconds));
  draws_.first = random.draw();
  draws_.second = random.draw();
  drawnFromMs_ = static_cast<uint64_t>(seconds) * 1000;
  drawnForMs_ = 1000;
  return draws_;
}

void Engine::setIntervalFrom(Timer& timer, uint32_t draw) {
  // The residues below 100 (two fifths of all) give 150.
  const int interval = static_cast<int>(draw % 250);
  timer.setInterval(interval < 100 ? 150 : interval);
}

void Engine::takeFrom(NumberList& pool, uint32_t draw) {
  const int count = pool.count();
  const int i = count == 0 ? 0 : static_cast<int>(draw % static_cast<uint32_t>(count));
  Light_Number = pool.takeNumber(i);
}

// A lighting run's tick is what a spin spends most of its time in (19 ticks a
// spin): flatten compiles the steps it calls into it, saving their calls.
[[gnu::flatten]] void Engine::Timer_Mode2Timer() {
  const SecondDraws& draws = drawsNow();
  setIntervalFrom(Timer_Mode2, draws.first);
  ProgressBar.setProgress(ProgressBar.progress() + 1);
  Mode2_Tick += 1;

  if (Mode2_Tick <= 18) takeFrom(Mode2_Numbers_Cur, draws.second);
  ActNumber_LightClick();

  if (Mode2_Tick > 18) {
    ProgressBar.setProgress(0);
    Timer_Mode2.setEnabled(false);
    Mode2_Tick = 0;
    Enable_ButtonsClick();
  }
}

[[gnu::flatten]] void Engine::Timer_ClassicTimer() {
  const SecondDraws& draws = drawsNow();
  setIntervalFrom(Timer_Classic, draws.first);
  ProgressBar.setProgress(ProgressBar.progress() + 1);
  Timer_Classic.setTag(Timer_Classic.tag() + 1);

  // The pools take turns, 0-12, 13-24, 25-36, ...: six numbers of each third.
  if (Timer_Classic.tag() <= 18) {
    switch ((Timer_Classic.tag() - 1) % 3) {
      case 0:
        takeFrom(Classic_Numbers_Cur1, draws.second);
        break;
      case 1:
        takeFrom(Classic_Numbers_Cur2, draws.second);
        break;
      default:
        takeFrom(Classic_Numbers_Cur3, draws.second);
        break;
    }
  }
  ActNumber_LightClick();

  if (Timer_Classic.tag() > 18) {
    ProgressBar.setProgress(0);
    Timer_Classic.setEnabled(false);
    Timer_Classic.setTag(0);
    Enable_ButtonsClick();
  }
}

[[gnu::flatten]] void Engine::Fixed_Matrix_TimerTimer() {
  Light_Number = Prediction_List.number(Fixed_Matrix_Timer.tag());
  ActNumber_LightClick();
  Fixed_Matrix_Timer.setTag(Fixed_Matrix_Timer.tag() + 1);
  ProgressBar.setProgress(ProgressBar.progress() + 1);
  if (Fixed_Matrix_Timer.tag() == 18) {
    Fixed_Matrix_Timer.setEnabled(false);
    ProgressBar.setProgress(0);
    Fixed_Matrix_Timer.setTag(0);
    Enable_ButtonsClick();
  }
}

void Engine::ActNumber_LightClick() {
  const GameRules& rules = gameRules(*this);
  switch (rules.run) {
    case ProposalRun::kWheel:
    case ProposalRun::kThirds:
      if (Prediction_List.count() < 18) Prediction_List.appendNumber(Light_Number);
      break;
    case ProposalRun::kSequence:
      Prediction_List.appendNumber(Light_Number);
      break;
    case ProposalRun::kSquare:
      break;  // the square's line is the proposal already
    case ProposalRun::kNone:
      return;
  }
  // The gate is open far more often than not: asked first.
  if (safeLevelOpen() || rules.safeLevel != SettingUse::kApplies) lightMark(Light_Number);
}

int32_t Engine::safeLevelWait() const {
  return gameRules(*this).safeLevel != SettingUse::kApplies || safeLevelOpen()
             ? 0
             : SafeLevel.position() - Loss_Streak;
}

void Engine::lightMark(int n) {
  if (!inRange(n)) return;
  Act_Number.show(idx(n));
  Bet_Active = 1;
}

void Engine::Hide_ActiveClick() {
  Act_Number.setAllVisible(false);
}

void Engine::SafeLevelChange() {
  Label11.setNumber(SafeLevel.position());
}

void Engine::Check_Bet_ActiveClick() {
  if (Act_Number.shown() != 0) Bet_Active = 1;
}

}  // namespace kelvora
