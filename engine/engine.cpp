// SPDX-License-Identifier: GPL-3.0-or-later
// Construction of the form's model: its controls, their places and their handlers.
#include "engine/engine.h"

namespace kelvora {

// Builds the numbered families of controls, connects controls to their handlers and keeps a copy
// of the finished form to return to. The constructor makes the history strip and the table, binds
// the handlers, runs FormCreate, and only then stores the start of the controls, counters, play
// state and save dialog. restart copies these back instead of building again. The change sink is
// set as the constructor's last step and cut in the destructor.
std::vector<std::string> numberLines(int first, int last) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(last - first + 1));
  for (int n = first; n <= last; ++n) lines.push_back(std::to_string(n));
  return lines;
}

const std::vector<std::string>& oneToAThousand() {
  static const std::vector<std::string> lines = numberLines(1, 1000);
  return lines;
}

std::vector<std::string> martingaleLines() {
  std::vector<std::string> lines;
  for (int k = 0; k <= 20; ++k) lines.push_back(std::to_string(int64_t{1} << k));
  return lines;
}

namespace {

// Column and row of a number's cell (0 has a cell of its own left of the middle row).
Bounds cellBounds(int n) {
  if (n == 0) return {24, 96, 33, 33};
  // Numbers climb each column of three, with 3, 6, 9 on the top row: 5 gives column 1, row 1 and a
  // cell at 88, 96. Cells are 33 wide but 32 apart, so neighbours overlap by one pixel.
  const int column = (n - 1) / 3;
  const int row = 2 - (n - 1) % 3;
  return {56 + 32 * column, 64 + 32 * row, 33, 33};
}

// The number shown by the plain picture ImageK (K = 2..38).
int plainPictureNumber(int k) {
  // Each run of three pictures goes down one column, highest number first: K = 2, 3, 4 show 3, 2,
  // 1. K = 24 to 29 follow no such run, hence the table. Together the branches give each number
  // from 0 to 36 once, so createTable leaves no cellPicture_ entry null.
  if (k <= 23) return 3 * ((k - 2) / 3) + 3 - (k - 2) % 3;
  if (k >= 30) return 3 * ((k - 3) / 3) + 3 - (k - 3) % 3;
  static constexpr int kMiddle[] = {26, 22, 0, 27, 23, 25};  // K = 24..29
  return kMiddle[k - 24];
}

Bounds hiddenButtonBounds(int n) {
  if (n == 0) return {8, 296, 25, 25};
  const int column = (n - 1) / 3;
  const int row = 2 - (n - 1) % 3;
  return {32 + 24 * column, 272 + 24 * row, 25, 25};
}

}  // namespace

EngineHost& EngineHost::none() {
  // One instance, made on first use, serves every engine given no host. It lives until the program
  // exits, as a host must outlive its engine.
  static EngineHost nothing;
  return nothing;
}

Engine::Engine(Scheduler& scheduler, EngineHost& host, ChangeReports changes)
    : scheduler_(scheduler), host_(host), changeReports_(changes) {
  for (size_t k = 1; k <= 11; ++k) {
    const int left = 154 + 24 * static_cast<int>(k - 1);
    Num.emplace(k, registry_, "Num" + std::to_string(k), Bounds{left, 23, 17, 12}, "", k <= 10);
  }
  for (Control* child : std::initializer_list<Control*>{
           &Label13, &Mode3_Reset, &Bevel2, &Label19, &Increase_Till, &Bevel1, &Label22,
           &Progression, &Label20, &Sequential_Losses, &Label21, &Sequential_Wins})
    child->setParent(&Panel1);
  ReCalculate.setEnabled(false);
  createTable();
  bindHandlers();
  FormCreate();
  // FormCreate has run by now, so whatever it set belongs to the start that restart returns to.
  for (Control* control : registry_.all()) control->keepStart();
  start_ = {*this, *this, SaveDialog1};
  // The host hears of changes from here on, if it asked: it reads the form
  // as it now stands.
  registry_.setSink(this, changeReports_ == ChangeReports::On);
}

// The timers disarm themselves as they go; nothing is told of the teardown.
Engine::~Engine() {
  registry_.setSink(nullptr);
}

void Engine::restart() {
  for (Control* control : registry_.all()) control->backToStart();
  // The cast to the base assigns only that part of the engine, the undo snapshot and the random
  // source included, and leaves the host's choices alone. The play state goes back the same way.
  static_cast<EngineCounters&>(*this) = start_.counters;
  static_cast<EnginePlayState&>(*this) = start_.play;
  SaveDialog1 = start_.dialog;
  // The status labels and ShowValues as the host's refresh has them.
  setStatusRefresh(statusRefresh_);
}

void Engine::createTable() {
  for (int k = 2; k <= 38; ++k) {
    const int n = plainPictureNumber(k);
    const auto K = static_cast<size_t>(k);
    plainPictures.emplace(K, registry_, "Image" + std::to_string(k), cellBounds(n));
    // Image2 shows 3, so it is entered under 3. The pointer is kept, so a picture must not move
    // once made.
    cellPicture_[idx(n)] = &plainPictures[K];
  }
  for (int n = 0; n < kNumbers; ++n) {
    const std::string suffix = std::to_string(n);
    const Bounds cell = cellBounds(n);
    Act_Number.emplace(idx(n), registry_, "Act_Number" + suffix, cell);
    LastNumber.emplace(idx(n), registry_, "LastNumber" + suffix, cell, colors::kWhite, false);
    FlatButton.emplace(idx(n), registry_, "FlatButton" + suffix, cell, "");
    Button.emplace(idx(n), registry_, "Button" + suffix, hiddenButtonBounds(n), suffix, false);
  }
}

void Engine::bindHandlers() {
  for (int n = 0; n < kNumbers; ++n) {
    // Both buttons of a number lead to the same handler. The number is captured by value because
    // the loop goes on changing n.
    FlatButton[idx(n)].onClick = [this, n] { ButtonClick(n); };
    Button[idx(n)].onClick = [this, n] { ButtonClick(n); };
  }
  auto bind = [this](PushButton& button, void (Engine::*handler)()) {
    button.onClick = [this, handler] { (this->*handler)(); };
  };
  bind(Analyse, &Engine::AnalyseClick);
  bind(CurrentNumber, &Engine::CurrentNumberClick);
  bind(WinCalc, &Engine::WinCalcClick);
  bind(Check_Bet_Active, &Engine::Check_Bet_ActiveClick);
  bind(Analize_Classic, &Engine::Analize_ClassicClick);
  bind(ActNumber_Light, &Engine::ActNumber_LightClick);
  bind(Hide_Active, &Engine::Hide_ActiveClick);
  bind(Analize_Mode2, &Engine::Analize_Mode2Click);
  bind(GameHistoryBack, &Engine::GameHistoryBackClick);
  bind(LoadState, &Engine::LoadStateClick);
  bind(SaveState, &Engine::SaveStateClick);
  bind(Number_Inactive, &Engine::Number_InactiveClick);
  bind(Disable_Buttons, &Engine::Disable_ButtonsClick);
  bind(Enable_Buttons, &Engine::Enable_ButtonsClick);
  bind(Analize_Sequential, &Engine::Analize_SequentialClick);
  bind(Calc_Bet_Sequential, &Engine::Calc_Bet_SequentialClick);
  bind(Calc_Balance, &Engine::Calc_BalanceClick);
  bind(Reset_Sequential, &Engine::Reset_SequentialClick);
  bind(HistoryNum, &Engine::HistoryNumClick);
  bind(Calc_Bet, &Engine::Calc_BetClick);
  bind(LastNumber_Light, &Engine::LastNumber_LightClick);
  bind(LastNumber_Inactive, &Engine::LastNumber_InactiveClick);
  bind(SquareConvert, &Engine::SquareConvertClick);
  bind(SquareChange, &Engine::SquareChangeClick);
  bind(SquareActNumber_Light, &Engine::SquareActNumber_LightClick);
  bind(SquareActNumbers_Check, &Engine::SquareActNumbers_CheckClick);
  bind(Bet_Change_Save, &Engine::Bet_Change_SaveClick);
  bind(Bet_Change_Hint, &Engine::Bet_Change_HintClick);
  bind(Reset_Bets, &Engine::Reset_BetsClick);
  bind(ReCalculate, &Engine::ReCalculateClick);
  bind(SpeedButton2, &Engine::SpeedButton2Click);
  bind(Undo, &Engine::UndoClick);
  bind(Redo, &Engine::RedoClick);

  Initial_Bet.onChange = [this] { Initial_BetChange(); };
  // A change to either sequence count runs the same handler as a new initial bet, so an edit to
  // Initial_BetChange affects all three fields.
  Sequential_Losses.onChange = [this] { Initial_BetChange(); };
  Sequential_Wins.onChange = [this] { Initial_BetChange(); };
  Game_Mode.onChange = [this] { Game_ModeChange(); };
  Betting_System.onChange = [this] { Betting_SystemChange(); };
  SafeLevel.onChange = [this] { SafeLevelChange(); };
  bindTicks();
}

}  // namespace kelvora
