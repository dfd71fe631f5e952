// SPDX-License-Identifier: GPL-3.0-or-later
// The table and the player's money as the window reads them from the engine
// (Bankroll, Stop_Loss, Take_Profit, Table_Max and At_Max, each 0 while it is
// not set) and enters them: what is left of the bankroll, what the next bet
// passes, the goals reached, the next bets of a run of losses. With none of
// them set, nothing here shows anything. The rules behind them are the
// engine's (Engine::nextBets) and the session's (session::canPay).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "window/tablemoneydialog.h"

namespace kelvora {
class Engine;
class EngineInput;
}  // namespace kelvora

// The values of the dialog as the engine holds them.
TableMoneyDialog::Values tableMoneyOf(const kelvora::Engine& engine);
// Why the engine would refuse `values` beside its other settings, in one
// line that names the value ("Stop-loss: 500 is more than the bankroll,
// 100"); empty when it takes them.
QString tableMoneyRefusal(const kelvora::Engine& engine, const TableMoneyDialog::Values& values);
// Enters `values` as the player's own changes (so the journal keeps them);
// false if the engine took none, as while an event is under way.
bool enterTableMoney(kelvora::EngineInput& hand, const kelvora::Engine& engine,
                     const TableMoneyDialog::Values& values);

// What the next live bet passes, in plain words with its figures: more than
// the bankroll left ("The next bet, 18 × 4,096 = 73,728, is more than the
// 50,000 left"), or the table maximum, held there or about to be met; empty
// while it passes nothing (or nothing is set, or no bet is live).
struct NextBetWarning {
  QString text;
  bool namesTheCost = false;  // it says what the next bet puts on the table
};
NextBetWarning nextBetWarning(const kelvora::Engine& engine);

// A goal the net result has reached.
enum class Goal { None, StopLoss, TakeProfit };
Goal goalReached(const kelvora::Engine& engine);
// What the window says when `goal` is reached, in a few lines.
QString goalText(const kelvora::Engine& engine, Goal goal);
