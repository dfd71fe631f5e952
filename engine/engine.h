// SPDX-License-Identifier: GPL-3.0-or-later
// The Play engine: the counters and the named controls of the window as a
// model in memory, and every operation of the program as the click handler
// of its control. It runs without a window toolkit; time comes from the
// Scheduler it is given, and everything it tells or asks of the program around
// it goes through the EngineHost it is given.
//
// Operations are the handlers of their controls (`WinCalcClick` for the
// hidden button WinCalc). One operation runs another by calling its handler,
// at once and to its end; a control's click (`WinCalc.Click()`) runs the same
// handler, and is how a user's click enters. User input and timer ticks enter
// through one event boundary (runEvent, and each tick's handler as its timer
// calls it), which reports errors and releases the input lock after one.
//
// Readers that must not change the model (the replay's records and summary,
// the window's refresh) take a `const Engine&`: through it every control is
// const, and only the non-const members hand out controls that can change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bet_tally.h"
#include "engine/controls.h"
#include "engine/convert.h"
#include "engine/engine_input.h"
#include "engine/file_system.h"
#include "engine/host.h"
#include "engine/money.h"
#include "engine/random.h"
#include "engine/scheduler.h"
#include "engine/squares_data.h"

namespace kelvora {

inline constexpr int kNumbers = 37;  // 0 to 36
// The largest amount the bankroll, the stop-loss, the take-profit and the
// table maximum take.
inline constexpr int kMaxAmount = 2'147'483'647;
// Where a control that is not on the form sits: nowhere the window draws.
inline constexpr Bounds kOffTheForm{0, 0, 0, 0};

// The lines "first" to "last", one number a line.
std::vector<std::string> numberLines(int first, int last);
// The Martingale table: 1, 2, 4, ... 1048576 (21 rows).
std::vector<std::string> martingaleLines();
// "1" to "1000", made once: the table two progressions start from.
const std::vector<std::string>& oneToAThousand();

// How the counters reach their display labels (ShowValuesTimer).
enum class StatusRefresh {
  // The ShowValues timer, every 10 ms, as the form is designed.
  Timer,
  // After every event instead, with ShowValues disabled: counters change only
  // inside events, so the labels read the same without a timer waking the
  // program 100 times a second.
  AfterEachEvent,
  // Only when the host asks (refreshStatus), with ShowValues disabled: a host
  // that shows nothing while a run ticks (the replay) asks once before it reads.
  WhenAsked,
};

// How much of the numbers log (NumbersList) the engine keeps.
enum class NumbersLogKept {
  // Every spin that stands, for the save: the form starts so.
  Whole,
  // Its last lines only (never fewer than one) and a count of the others,
  // for a host that never saves (a sweep's sessions). What play reads of the
  // log is how many spins stand (the five-spin gate) and its last line, which
  // an undo takes away: play is the same, and the log's memory no longer
  // grows with the spins. A save then fails ("The numbers log was not kept
  // in this session: nothing to save").
  Recent,
};

// The engine's counters, its undo snapshot and its random source, as the
// form starts them (the public part of what a restart puts back).
struct EngineCounters {
  // Plain signed 32-bit integers; the money values are 64-bit so that bets
  // past 2147483647 (Martingale's last rows times a large initial bet) stay right.

  int32_t Spin_Count = 0;
  int32_t Loss_Streak = -1;
  int32_t Last_Spin_Won = 0;
  int32_t Light_Number = 0;
  int32_t Mode2_Tick = 0;
  int32_t Bet_Active = 0;

  // Where the balances start at the first Initial_Bet, 1.
  int64_t Balance_Amount = startBalance(1);
  int64_t Balance_Peak = startBalance(1);
  int64_t Stake = 1;
  int32_t Progression_Step = 0;
  int64_t Last_Shown_Bet = 1;

  int32_t Sequence_Length = 0;
  int32_t Last_Light_First = 1;
  int32_t Seq_Win_Count = 0;
  int32_t Seq_Loss_Count = 0;
  int32_t Seq_Step_Due = 0;

  int32_t Square_Table = 1;
  int32_t Square_Tick = 0;

  // The one-level undo: SaveState fills it whole before a spin is scored,
  // LoadState puts it back. The list of the snapshot is SavePrediction_List.
  struct UndoSnapshot {
    int64_t Saved_Stake = 1;  // the Bet caption as a number, not Stake
    int32_t Saved_Progression_Step = 0;
    int32_t Saved_Square_Table = 1;
    int64_t Saved_Balance_Amount = startBalance(1);
    int64_t Saved_Balance_Peak = startBalance(1);
    // The account of the bets before the spin: a spin taken back never
    // happened at the table.
    BetTally tally;
  };
  UndoSnapshot Snapshot;

  RandomSource random;
};

// What the engine keeps of the play under way, beside its controls and
// counters (the private part of what a restart puts back).
struct EnginePlayState {
  // What a drawing tick draws: the random source reseeded with the tick's
  // calendar second, then drawn twice. A run's tick draws the interval to its
  // next tick with the first draw and the index of its number with the
  // second; the sequence's tick, which draws no interval, the index with the
  // first. All the ticks of one second draw the same values, so a second's
  // draws are made once and kept until a tick falls in another second.
  struct SecondDraws {
    uint32_t first = 0;
    uint32_t second = 0;
  };
  // The spin being entered, as it stood before it was scored.
  struct SpinEntry {
    uint64_t lit = 0;  // bit n: number n was lit
    int64_t bet = 0;
  };
  // The undo snapshot taken the other way: everything an undo changes, as it
  // stood just before the undo, so that a redo puts the spin back whole.
  struct RedoSnapshot {
    struct Slot {
      std::string caption;
      Rgb color = 0;
    };
    std::array<Slot, 10> strip;  // Num1..Num10
    std::vector<std::string> prediction;
    std::vector<std::string> sequencePool;  // Sequential_Numbers_Cur
    std::string bet;
    int64_t stake = 0;
    int32_t progressionStep = 0;
    int32_t squareTable = 0;
    int64_t balanceAmount = 0;
    int64_t balancePeak = 0;
    BetTally tally;
    int32_t sequenceLength = 0;
    int32_t lightNumber = 0;
    int32_t betActive = 0;
    uint64_t lit = 0;        // Act_Number
    uint64_t outlined = 0;   // LastNumber
    uint64_t clickable = 0;  // FlatButton
    int32_t spinCount = 0;
    int32_t loggedNumber = -1;  // the number the undo took out of NumbersList, if it did
    bool undoOffered = false;
  };
  // The first lines of the numbers log that a Recent log no longer holds.
  int spinsForgotten_ = 0;
  // The draws of the second that starts at drawnFromMs_ (as unsigned
  // milliseconds); none yet while drawnForMs_ is 0.
  SecondDraws draws_;
  uint64_t drawnFromMs_ = 0;
  uint64_t drawnForMs_ = 0;
  // The message of the error an event raised, until it is reported.
  std::string failure_;
  bool locked_ = false;
  // How deep in events the engine is (more than 1 only while a host's
  // dialog runs timers inside one), and the time the outermost one runs at.
  int eventDepth_ = 0;
  int64_t eventMs_ = 0;
  std::vector<Timer*> heldTicks_;
  std::vector<int> typedWaiting_;
  bool runningWhatWaits_ = false;
  BetTally tally_;
  SpinEntry entry_;
  RedoSnapshot redo_;
};

// ControlSink comes first: every change goes through it, and as the first
// base it is called without adjusting `this`.
class Engine : private ControlSink,
               public EngineInput,
               public EngineCounters,
               private EnginePlayState {
 public:
  // `scheduler` runs the timers and tells the time; `host` hears what the
  // engine tells and answers what it asks. The scheduler may be destroyed
  // before the engine (its timers then stop ticking), though not during one of
  // its events. The host must outlive the engine: every event and tick still
  // reports to it.
  explicit Engine(Scheduler& scheduler, EngineHost& host = EngineHost::none(),
                  ChangeReports changes = ChangeReports::Off);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- Plumbing: lookup, event boundary, user input ----

  const Control* find(std::string_view name) const { return registry_.find(name); }
  Control* find(std::string_view name) { return registry_.find(name); }
  std::span<const Control* const> controls() const {
    return {registry_.all().data(), registry_.all().size()};
  }

  // How the numbers log reaches its file (tests make the disk "full"); nullptr
  // puts the standard one back.
  void setFileSystem(std::unique_ptr<FileSystem> output);
  // Chooses how much of the numbers log is kept; before the first spin.
  void keepNumbersLog(NumbersLogKept kept) { numbersLogKept_ = kept; }
  // The spins in the numbers log, those that stand (entered, less the one
  // taken back), whether the log keeps them all or not.
  int loggedSpins() const { return NumbersList.count() + spinsForgotten_; }
  // Chooses how the status labels are refreshed; the form starts with Timer.
  void setStatusRefresh(StatusRefresh mode);
  // Copies the counters into their labels now (ShowValuesTimer), in any mode.
  void refreshStatus() { ShowValuesTimer(); }
  // Whether the frame round the bet blinks when the bet shown changes
  // (Bet_Change_Hint); it does as the form is designed. The blink is for the
  // eye alone, its ticks touch Bet_Hint and Bet_Change_Timer and nothing
  // else, so a host that shows nothing (a replay of a script or of a fair
  // wheel, a sweep) turns it off and is spared its ten ticks a change. A
  // journal is replayed with it on: the window recorded its ticks.
  void setBetBlink(bool on) { betBlink_ = on; }

  // Starts the form over for a new session, as a new engine would start it,
  // at a fraction of its cost: every control, counter and piece of the play
  // under way back as the constructor left them; the host's choices above
  // (file system, numbers log kept, status refresh, bet blink) stay. The
  // timers the form starts with start again at the scheduler's time now: a
  // host moves its clock to the new session's start first. Never during an
  // event. A host that hears changes is told none of these: it reads the
  // form anew, as after the construction.
  void restart();

  // Runs one event as the message loop would: an error is reported to the
  // host, and if the input lock is held the lighting run is stopped and the
  // inputs are unlocked, so the window never stays locked after an error.
  //
  // Events never nest. A timer that comes due while an event is under way (a
  // dialog the host shows inside it runs the timers) is held, and ticks once
  // the event is over, its period starting again then; a user's input
  // meanwhile is refused. So the events run, and a journal keeps them, in one
  // order that playing them again gives back.
  void runEvent(const std::function<void()>& event);

  // The user's hand (EngineInput): each acts only on a control of this engine
  // that takes input at that moment (a click needs it visible and enabled, a
  // change needs it enabled) and, for a change, only when the value really
  // changes; what it does runs as one event. True if it acted.
  bool userClick(const PushButton& button) override;
  bool userSelect(const ComboBox& box, int itemIndex) override;
  bool userSetPosition(const TrackBar& bar, int position) override;
  bool userSetChecked(const CheckBox& box, bool checked) override;
  bool userSetValue(const SpinEdit& edit, int value) override;
  // A click on the table cell of a number (FlatButton0..36).
  bool userClickNumber(int number) override;
  TypedEntry userTypeNumber(int number) override;
  bool userInput(const UserInput& input) override;
  // The numbers typed while a lighting run holds the table, in the order
  // typed; the first is entered once the run is over (as the end of the
  // event that freed the table), the next once its own run is over, and so on.
  const std::vector<int>& typedWaiting() const { return typedWaiting_; }

  // The per-number families, or nullptr for a number outside 0 to 36.
  const Image* actNumber(int n) const { return inRange(n) ? &Act_Number[idx(n)] : nullptr; }
  Image* actNumber(int n) { return inRange(n) ? &Act_Number[idx(n)] : nullptr; }
  const Shape* lastNumber(int n) const { return inRange(n) ? &LastNumber[idx(n)] : nullptr; }
  Shape* lastNumber(int n) { return inRange(n) ? &LastNumber[idx(n)] : nullptr; }
  const PushButton* flatButton(int n) const { return inRange(n) ? &FlatButton[idx(n)] : nullptr; }
  PushButton* flatButton(int n) { return inRange(n) ? &FlatButton[idx(n)] : nullptr; }
  // The plain cell picture of a number (its name Image2..Image38 does not carry the number).
  const Image* cellPicture(int n) const { return inRange(n) ? cellPicture_[idx(n)] : nullptr; }

  // True between Disable_Buttons and Enable_Buttons.
  bool inputLocked() const { return locked_; }
  // The Safe Level gate: a proposal is lit as a bet once the misses in a row
  // (Loss_Streak) have reached the Safe Level; until then it is drawn and
  // listed, not lit. A mode whose rules leave Safe Level inert has no gate.
  bool safeLevelOpen() const { return Loss_Streak >= SafeLevel.position(); }
  // How many more misses the gate waits for in the game mode chosen: 0 when
  // it lights what is drawn.
  int32_t safeLevelWait() const;
  // The true account of the session's bets (see BetTally).
  const BetTally& tally() const { return tally_; }
  // What the next spin stakes as things stand: the bet shown on each lit
  // number if it is a live bet (Bet_Active 1, a number lit), else 0; the
  // largest amount for a cost past the 64-bit range.
  int64_t nextBetCost() const;
  // One bet of a run of losses to come (nextBets).
  struct ForeseenBet {
    int64_t own = 0;          // what the progression itself writes on each number
    int64_t bet = 0;          // what is shown: `own`, or what the table maximum made of it
    bool startsOver = false;  // the table maximum took the progression back to its first row
    int32_t numbers = 0;      // the numbers it is laid on
  };
  // The live bet now, then the bet after each of up to `losses` more lost
  // live bets in a row, as play would show them: the Betting System's rows,
  // or in "Sequential 3.2" the sequence's stake on its growing sequence, the
  // table maximum's rule applied. Fewer where a table ends; none while no bet
  // is live, or where the bet follows no progression, or where the numbers a
  // sequence adds cannot be told (its numbers are not the lit ones).
  std::vector<ForeseenBet> nextBets(int losses) const;

 private:
  ControlRegistry registry_;
  Scheduler& scheduler_;

 public:
  // ---- Controls, in the order of the form ----

  // The visible area.
  Image Image1{registry_, "Image1", {0, 0, 520, 241}};
  ControlArray<Label, 11, 1> Num;  // the history strip Num[1]..Num[11]
  Label Label18{registry_, "Label18", {9, 174, 36, 12}, "Init. Bet:"};
  SpinEdit Initial_Bet{registry_, "Initial_Bet", {8, 186, 41, 19}, 1, 10000, 1};
  Label Bet{registry_, "Bet", {94, 187, 25, 14}, "1"};
  Gauge ProgressBar{registry_, "ProgressBar", {140, 187, 236, 14}, 18};
  Shape Shape2{registry_, "Shape2", {378, 185, 57, 18}, 0x72504E};
  PushButton Reset_Bets{registry_, "Reset_Bets", {380, 186, 54, 16}, "Reset"};
  Label Label12{registry_, "Label12", {9, 220, 50, 12}, "Game Mode"};
  ComboBox Game_Mode{registry_,
                     "Game_Mode",
                     {8, 232, 97, 19},
                     {"Smart 2021 (3.2)", "Equal field (3.2)", "Sequential 3.2", "TESSARIN-3"},
                     0};
  // Its items, by their index; what each mode does is its row of kGameRules
  // (engine/game_rules.h).
  enum GameModeItem { kSmart2021, kEqualField, kSequential, kTessarin3 };
  Label Label14{registry_, "Label14", {113, 220, 65, 12}, "Betting System"};
  ComboBox Betting_System{
      registry_, "Betting_System", {112, 232, 73, 19}, {"Martingale", "Donald", "Blind"}, 0};
  // Its items, by their index.
  enum BettingSystemItem { kMartingale, kDonald, kBlind };
  Label Label15{registry_, "Label15", {196, 220, 46, 12}, "Safe Level"};
  TrackBar SafeLevel{registry_, "SafeLevel", {192, 234, 86, 17}, 0, 10, 0};
  Shape Shape1{registry_, "Shape1", {280, 232, 17, 17}, colors::kGreen};
  Label Label11{registry_, "Label11", {282, 233, 15, 15}, "0"};
  CheckBox Fixed_Matrix{registry_, "Fixed_Matrix", {312, 232, 81, 17}, "Fixed Matrix"};
  Gauge CGauge2{registry_, "CGauge2", {400, 232, 65, 17}, 100};
  PushButton ReCalculate{registry_, "ReCalculate", {400, 232, 65, 17}, "ReCalculate"};

  // Hidden controls inside the visible area.
  Label Balance{registry_, "Balance", {328, 48, 39, 14}, "Balance", false};
  Label Balance2{registry_, "Balance2", {408, 48, 39, 14}, "Balance", false};
  Label Label25{registry_, "Label25", {4, 45, 46, 14}, "Numbers:", false};
  Label Sequential_Numbers_Count{
      registry_, "Sequential_Numbers_Count", {52, 45, 6, 14}, "0", false};
  Shape Bet_Hint{registry_, "Bet_Hint", {57, 183, 72, 24}, colors::kWhite, false};

  // Value-holding labels outside the visible area.
  Label CurrentNum{registry_, "CurrentNum", {8, 368, 65, 14}, "CurrentNum", false};
  Label Label17{registry_, "Label17", {24, 264, 6, 14}, "0", false};
  Label Label23{registry_, "Label23", {416, 264, 41, 14}, "Label23", false};
  Label Label24{registry_, "Label24", {473, 259, 41, 14}, "Label23", false};
  Label SquareLabel1{registry_, "SquareLabel1", {832, 440, 70, 14}, "SquareLabel1"};

  // Number lists.
  NumberList NumbersList{registry_, "NumbersList", {416, 280, 49, 89}, {}, false};
  NumberList Prediction_List{registry_, "Prediction_List", {472, 280, 49, 153}, {}, true};
  NumberList SavePrediction_List{registry_, "SavePrediction_List", {472, 440, 49, 89}, {}, false};
  NumberList Mode2_Numbers_Def{
      registry_, "Mode2_Numbers_Def", {296, 472, 41, 89}, WheelNumbers{0, 36}, false};
  NumberList Mode2_Numbers_Cur{
      registry_, "Mode2_Numbers_Cur", {344, 472, 41, 89}, WheelNumbers{0, 36}, false};
  NumberList Classic_Numbers_Def1{
      registry_, "Classic_Numbers_Def1", {136, 424, 41, 49}, WheelNumbers{0, 12}, false};
  NumberList Classic_Numbers_Cur1{
      registry_, "Classic_Numbers_Cur1", {136, 480, 41, 49}, WheelNumbers{0, 12}, false};
  NumberList Classic_Numbers_Def2{
      registry_, "Classic_Numbers_Def2", {184, 424, 41, 49}, WheelNumbers{13, 24}, false};
  NumberList Classic_Numbers_Cur2{
      registry_, "Classic_Numbers_Cur2", {184, 480, 41, 49}, WheelNumbers{13, 24}, false};
  NumberList Classic_Numbers_Def3{
      registry_, "Classic_Numbers_Def3", {232, 424, 41, 49}, WheelNumbers{25, 36}, false};
  NumberList Classic_Numbers_Cur3{
      registry_, "Classic_Numbers_Cur3", {232, 480, 41, 49}, WheelNumbers{25, 36}, false};
  NumberList Sequential_Numbers_Def{
      registry_, "Sequential_Numbers_Def", {816, 16, 41, 89}, WheelNumbers{0, 36}, false};
  NumberList Sequential_Numbers_Cur{
      registry_, "Sequential_Numbers_Cur", {760, 16, 41, 89}, WheelNumbers{0, 36}, false};
  NumberList System_Martingale{
      registry_, "System_Martingale", {528, 280, 49, 153}, martingaleLines(), false};
  NumberList System_Donald{
      registry_, "System_Donald", {584, 280, 49, 153}, LineTable(oneToAThousand()), false};
  NumberList System_Blind{
      registry_, "System_Blind", {640, 280, 49, 153}, LineTable(oneToAThousand()), false};
  NumberList Square1{registry_, "Square1", {816, 288, 105, 153}, LineTable(square1Lines()), true};
  NumberList Square2{registry_, "Square2", {928, 288, 105, 153}, LineTable(square2Lines()), true};
  NumberList Square3{registry_, "Square3", {1040, 288, 105, 153}, LineTable(square3Lines()), true};

  // Operation buttons outside the visible area.
  PushButton Analyse{registry_, "Analyse", {328, 280, 83, 25}, "Analyse", false};
  PushButton CurrentNumber{registry_, "CurrentNumber", {328, 312, 83, 25}, "CurrentNumber", false};
  PushButton WinCalc{registry_, "WinCalc", {328, 344, 81, 25}, "WinCalc", false};
  PushButton Check_Bet_Active{
      registry_, "Check_Bet_Active", {328, 408, 81, 25}, "Check_Bet_Active", false};
  PushButton Analize_Classic{
      registry_, "Analize_Classic", {40, 392, 97, 25}, "Analize_Classic", false};
  PushButton ActNumber_Light{
      registry_, "ActNumber_Light", {144, 392, 91, 25}, "ActNumber_Light", false};
  PushButton Hide_Active{registry_, "Hide_Active", {240, 392, 75, 25}, "Hide_Active", false};
  PushButton Analize_Mode2{registry_, "Analize_Mode2", {296, 440, 81, 25}, "Analize_Mode2", false};
  PushButton GameHistoryBack{
      registry_, "GameHistoryBack", {8, 424, 121, 25}, "GameHistoryBack", false};
  PushButton LoadState{registry_, "LoadState", {8, 456, 121, 25}, "LoadState", false};
  PushButton SaveState{registry_, "SaveState", {8, 488, 121, 25}, "SaveState", false};
  PushButton Number_Inactive{
      registry_, "Number_Inactive", {8, 520, 121, 25}, "Number_Inactive", true};
  PushButton Disable_Buttons{
      registry_, "Disable_Buttons", {528, 440, 75, 25}, "Disable_Buttons", false};
  PushButton Enable_Buttons{
      registry_, "Enable_Buttons", {528, 472, 75, 25}, "Enable_Buttons", false};
  PushButton Analize_Sequential{
      registry_, "Analize_Sequential", {656, 16, 97, 25}, "Analize_Sequential", false};
  PushButton Calc_Bet_Sequential{
      registry_, "Calc_Bet_Sequential", {656, 48, 97, 25}, "Calc_Bet_Sequential", false};
  PushButton Calc_Balance{registry_, "Calc_Balance", {656, 80, 97, 25}, "Calc_Balance", false};
  PushButton Reset_Sequential{
      registry_, "Reset_Sequential", {656, 112, 97, 25}, "Reset_Sequential", false};
  PushButton HistoryNum{registry_, "HistoryNum", {656, 144, 97, 25}, "HistoryNum", false};
  PushButton Calc_Bet{registry_, "Calc_Bet", {656, 176, 89, 25}, "Calc_Bet", false};
  PushButton LastNumber_Light{
      registry_, "LastNumber_Light", {656, 208, 97, 25}, "LastNumber_Light", true};
  PushButton LastNumber_Inactive{
      registry_, "LastNumber_Inactive", {656, 240, 105, 25}, "LastNumber_Inactive", true};
  PushButton SquareConvert{registry_, "SquareConvert", {816, 456, 105, 25}, "SquareConvert", true};
  PushButton SquareChange{registry_, "SquareChange", {816, 488, 105, 25}, "SquareChange", true};
  PushButton SquareActNumber_Light{
      registry_, "SquareActNumber_Light", {816, 520, 145, 25}, "SquareActNumber_Light", true};
  PushButton SquareActNumbers_Check{
      registry_, "SquareActNumbers_Check", {816, 552, 145, 25}, "SquareActNumbers_Check", true};
  PushButton Bet_Change_Save{
      registry_, "Bet_Change_Save", {1000, 440, 113, 25}, "Bet_Change_Save", true};
  PushButton Bet_Change_Hint{
      registry_, "Bet_Change_Hint", {1000, 472, 113, 25}, "Bet_Change_Hint", true};

  // The sequential settings panel (hidden, outside the visible area).
  Panel Panel1{registry_, "Panel1", ControlKind::Panel, {264, 504, 401, 41}, false};
  Label Label13{registry_, "Label13", {8, 4, 45, 12}, "Reset on:"};
  ComboBox Mode3_Reset{
      registry_, "Mode3_Reset", {8, 16, 57, 19}, {"+ OR =", "ONLY +", "Manual"}, 0};
  // Its items, by their index.
  enum ResetOnItem { kBackToStart, kAboveStart, kManualReset };
  Panel Bevel2{registry_, "Bevel2", ControlKind::Bevel, {68, 9, 9, 26}};
  Label Label19{registry_, "Label19", {80, 4, 60, 12}, "Increase till:"};
  SpinEdit Increase_Till{registry_, "Increase_Till", {80, 16, 52, 19}, 9, 35, 18};
  Panel Bevel1{registry_, "Bevel1", ControlKind::Bevel, {144, 8, 9, 26}};
  Label Label22{registry_, "Label22", {156, 4, 60, 12}, "Progression:"};
  ComboBox Progression{registry_, "Progression", {156, 16, 77, 19}, {"Double", "+ Init. Bet"}, 0};
  // Its items, by their index.
  enum ProgressionItem { kDouble, kPlusInitialBet };
  Label Label20{registry_, "Label20", {244, 4, 45, 12}, "M. Count:"};
  SpinEdit Sequential_Losses{registry_, "Sequential_Losses", {244, 16, 45, 19}, 1, 10000, 2};
  Label Label21{registry_, "Label21", {297, 4, 45, 12}, "W. Count:"};
  SpinEdit Sequential_Wins{registry_, "Sequential_Wins", {297, 16, 45, 19}, 1, 10000, 1};

  // Other controls outside the visible area.
  PushButton SpeedButton2{registry_, "SpeedButton2", {1048, 12, 41, 17}, "Save"};
  Image Button_Back_Disabled{registry_, "Button_Back_Disabled", {645, 472, 60, 22}};
  Image Button_Back_Enabled{registry_, "Button_Back_Enabled", {645, 472, 60, 22}, false};
  PushButton Undo{registry_, "Undo", {644, 471, 62, 24}, "", false};
  // Shown while the spin just taken back can be brought back (RedoClick).
  PushButton Redo{registry_, "Redo", {712, 471, 62, 24}, "", false};
  Image j{registry_, "j", {536, 112, 105, 105}};
  Gauge CGauge1{registry_, "CGauge1", {112, 360, 100, 17}, 100, false};

  // The table and the player's money, set apart from the form (the window's
  // "Table and bankroll..." dialog), never drawn on it. An amount of 0 is
  // "not set": with none set, play is as it has always been.
  SpinEdit Bankroll{registry_, "Bankroll", kOffTheForm, 0, kMaxAmount, 0};
  SpinEdit Stop_Loss{registry_, "Stop_Loss", kOffTheForm, 0, kMaxAmount, 0};
  SpinEdit Take_Profit{registry_, "Take_Profit", kOffTheForm, 0, kMaxAmount, 0};
  // The most the table takes on one number, and what the progression does
  // when its next bet would pass it (Calc_BetClick).
  SpinEdit Table_Max{registry_, "Table_Max", kOffTheForm, 0, kMaxAmount, 0};
  ComboBox At_Max{registry_, "At_Max", kOffTheForm, {"start-over", "stay"}, 0};
  enum AtMaxItem {
    kStartOver,  // the progression goes back to its first row
    kStay,       // the bet shown is the maximum until the progression comes back below it
  };

  // The table: the plain pictures Image2..Image38 (see cellPicture), and per number
  // its gold picture, last-number mark, cell button and hidden push button.
  ControlArray<Image, kNumbers, 2> plainPictures;  // Image2..Image38 by K
  ControlArray<Image, kNumbers> Act_Number;
  ControlArray<Shape, kNumbers> LastNumber;
  ControlArray<PushButton, kNumbers> FlatButton;
  ControlArray<PushButton, kNumbers> Button;

  // Timers.
  Timer ShowValues{registry_, "ShowValues", 10, true, scheduler_};
  Timer Timer_Mode2{registry_, "Timer_Mode2", 60, false, scheduler_};
  Timer Fixed_Matrix_Timer{registry_, "Fixed_Matrix_Timer", 100, false, scheduler_};
  Timer SquareTimer{registry_, "SquareTimer", 100, false, scheduler_};
  Timer Bet_Change_Timer{registry_, "Bet_Change_Timer", 100, false, scheduler_};
  Timer Timer_Classic{registry_, "Timer_Classic", 60, false, scheduler_};
  Timer Sequential_Timer{registry_, "Sequential_Timer", 60, false, scheduler_};
  Timer Timer_Recalculate{registry_, "Timer_Recalculate", 60, false, scheduler_};

  SaveDialog SaveDialog1{"SaveDialog1", "Notepad file *.txt|*.txt", "txt", ""};

  // ---- Operations: the handlers of the controls above ----

  // Spin entry and history strip.
  void ButtonClick(int number);  // Button0Click .. Button36Click
  void AnalyseClick();
  void CurrentNumberClick();
  void HistoryNumClick();

  // Active number proposal.
  void Analize_Mode2Click();
  void Timer_Mode2Timer();
  void Timer_ClassicTimer();
  void Fixed_Matrix_TimerTimer();
  void ActNumber_LightClick();
  void Hide_ActiveClick();
  void SafeLevelChange();
  void Check_Bet_ActiveClick();

  // Win evaluation and bet progression; square selection.
  void WinCalcClick();
  void Calc_BetClick();
  void Reset_BetsClick();
  void Initial_BetChange();
  void Betting_SystemChange();
  void Bet_Change_SaveClick();
  void Bet_Change_HintClick();
  void Bet_Change_TimerTimer();
  void SquareChangeClick();

  // Sequential progression.
  void Analize_SequentialClick();
  void Sequential_TimerTimer();
  void Calc_BalanceClick();
  void Reset_SequentialClick();
  void Calc_Bet_SequentialClick();
  void LastNumber_LightClick();
  void LastNumber_InactiveClick();

  // Undo snapshot.
  void SaveStateClick();
  void LoadStateClick();
  void takeSequenceFromPool();
  void GameHistoryBackClick();
  void Number_InactiveClick();
  void UndoClick();
  // Brings back the spin the last undo took back, exactly as it stood.
  void RedoClick();

  // Relation squares.
  void SquareConvertClick();
  void SquareTimerTimer();
  void SquareActNumbers_CheckClick();
  void SquareActNumber_LightClick();

  // Classic pools.
  void Analize_ClassicClick();

  // Numbers log export.
  void SpeedButton2Click();

  // Input lock, mode setup, status refresh, start-up.
  void Disable_ButtonsClick();
  void Enable_ButtonsClick();
  void Game_ModeChange();
  void ReCalculateClick();
  void ShowValuesTimer();
  void FormCreate();

 private:
  static bool inRange(int n) { return n >= 0 && n < kNumbers; }
  static size_t idx(int n) { return static_cast<size_t>(n); }
  void bindHandlers();
  // This engine's own control that `control` is, or nullptr for a control of
  // another engine. Every control of this registry is a member of this
  // engine, which holds it writable.
  template <typename C>
  C* own(const C& control) {
    return control.belongsTo(registry_) ? const_cast<C*>(&control) : nullptr;
  }
  // The same for a control named as a Control: only if it is of `kind`, the kind of C.
  template <typename C>
  C* ownAs(const Control* control, ControlKind kind) {
    return control && control->kind() == kind ? own(static_cast<const C&>(*control)) : nullptr;
  }
  // Puts the per-number families and the plain pictures in their places.
  void createTable();
  // After an error: stop a lighting run and unlock, if the lock is held. An
  // error raised meanwhile is handed back to be reported after the first.
  // After a table end, the bets start over from the first row.
  std::optional<std::string> recoverFromError(ErrorKind kind);
  // Tells the host of a user's input about to run.
  void tellInput(const UserInput& input);
  // Runs one event (a callable) as runEvent does.
  template <typename Event>
  void handle(const Event& event);
  // What became of a user's input: refused (nothing done), or taken as an
  // event that acted (a click, a value changed) or left the value as it was.
  enum class Taken { Refused, Unchanged, Acted };
  // The user changes `control` to `value` (the host told of it as `input`):
  // only on an enabled control; the new value and, when it really changed,
  // the control's change handler run as one event.
  template <typename C, typename V>
  Taken userChange(C& control, V (C::*get)() const, void (C::*set)(V), V value,
                   const std::function<void()>* onChange, const UserInput& input);
  // Every input's one check and entry: userInput and the user's functions.
  Taken take(const UserInput& input);
  // Recovers from the error kept in failure_ and reports it.
  void reportFailure(ErrorKind kind);
  // Once the outermost event is over: the ticks held meanwhile, then the
  // numbers typed while the table was held, each as an event of its own.
  [[gnu::noinline]] void runWhatWaits();
  [[gnu::noinline]] void holdTick(Timer& timer);
  // The end of every event: the status refresh when it follows events, then the host.
  void finishEvent();
  const SecondDraws& drawsNow();
  // Timer's next interval from a draw: 100 to 249 ms.
  static void setIntervalFrom(Timer& timer, uint32_t draw);
  // Light_Number := the number at index draw mod count of `pool`, taken out of it.
  void takeFrom(NumberList& pool, uint32_t draw);
  // The lit numbers and the bet shown, as the player sees them now.
  SpinEntry currentEntry() const;
  // Refuses a spin of `number` whose sums of money would leave the 64-bit
  // range (MoneyRangeError), before it changes anything.
  void checkMoneyOfSpin(int number) const;
  // Tells the tally and the host that the spin just entered was scored (WinCalc).
  void reportScoredSpin();
  // Balance_Amount and Balance_Peak, as a spin's money moves them.
  Balances balances() const { return {Balance_Amount, Balance_Peak}; }
  void setBalances(const Balances& balances) {
    Balance_Amount = balances.amount;
    Balance_Peak = balances.peak;
  }
  // The bet shown, as a number; a Bet that shows no number fails as reading its text does.
  int64_t betShown() const;
  // The rule at the table maximum for `bet`, the progression's next from the
  // row of `table` it moved to from `stepBefore`: the bet to show, whether
  // the progression came up against the maximum, and whether it starts over.
  struct HeldBet {
    int64_t bet = 0;
    bool hit = false;
    bool startsOver = false;
  };
  HeldBet heldBet(int64_t bet, const NumberList& table, int32_t stepBefore) const;
  // The bet `table` writes at `row`: its row times the initial bet, before
  // the table maximum; nothing past the end of the table.
  std::optional<int64_t> rowBet(const NumberList& table, int32_t row) const;
  // The table of the Betting System `system`, nullptr for an item outside its list.
  const NumberList* systemTable(int system) const;
  // The row the Betting System `system` moves to from `step` after a live
  // bet won or lost.
  static int32_t systemStepAfter(int system, int32_t step, bool won);
  // The table the sequence's stake climbs ("Progression:"), nullptr for none.
  const NumberList* sequenceTable() const;
  // Whether a sequence of `length` numbers is full: its results count, and it grows no more.
  bool sequenceFull(int32_t length) const { return length >= Increase_Till.value(); }
  // The sequence's counts of results, and whether its stake climbs a row now
  // (Seq_Win_Count, Seq_Loss_Count, Seq_Step_Due).
  struct SequenceCounts {
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t due = 0;
  };
  // What a result counted in a full sequence makes of `counts`.
  SequenceCounts sequenceCountsAfter(SequenceCounts counts, bool won) const;
  // Whether the reset rule ("Reset on:") starts a new sequence at `balance`.
  bool sequenceStartsOverAt(int64_t balance) const;
  // nextBets in each kind of progression, from the live bet now.
  std::vector<ForeseenBet> systemBetsAfterLosses(ForeseenBet now, int losses) const;
  std::vector<ForeseenBet> sequenceBetsAfterLosses(ForeseenBet now, int losses) const;
  // The same, applied: a hit counted, and on a start over Progression_Step
  // back at 0.
  int64_t heldToTableMax(int64_t bet, const NumberList& table, int32_t stepBefore);
  // Lights number n as a live bet: its gold mark shown, Bet_Active set. A
  // number outside 0 to 36 changes nothing.
  void lightMark(int n);

  // Withdraws the redo: the game has moved on from the spin taken back.
  void withdrawRedo() { Redo.setVisible(false); }

  // ControlSink: changes go to the host.
  void controlChanged(const Control& control, Property property) override;
  // Binds each timer's tick to its handler, run as one event.
  void bindTicks();
  // A tick of `timer` as runEvent runs an event, told first to a host that
  // hears ticks; held while another event is under way.
  template <void (Engine::*Handler)()>
  void tick(Timer& timer);

  EngineHost& host_;
  ChangeReports changeReports_;
  std::array<const Image*, kNumbers> cellPicture_{};
  std::unique_ptr<FileSystem> fileSystem_ = std::make_unique<StandardFileSystem>();
  // What the constructor left beside the controls (each control keeps its
  // own), for restart.
  struct Start {
    EngineCounters counters;
    EnginePlayState play;
    SaveDialog dialog;
  };
  Start start_;
  StatusRefresh statusRefresh_ = StatusRefresh::Timer;
  bool betBlink_ = true;
  NumbersLogKept numbersLogKept_ = NumbersLogKept::Whole;
};

}  // namespace kelvora
