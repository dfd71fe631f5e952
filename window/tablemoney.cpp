// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tablemoney.h"

#include <array>

#include "engine/engine.h"
#include "engine/player_settings.h"
#include "session/bankroll.h"
#include "window/money.h"
#include "window/statusline.h"

using kelvora::Engine;
using kelvora::PlayerSetting;
using kelvora::playerSetting;

namespace {

// The four amounts in the dialog's order, with the names it gives them.
struct AmountSetting {
  // A pointer to the engine's field, so one loop over the table can read, check and enter the four
  // amounts without naming each.
  kelvora::SpinEdit Engine::*member;
  const char* name;
  std::optional<int64_t> TableMoneyDialog::Values::*value;
};
// Adding an amount takes a row here and a matching field in Values. The order decides which
// refusal is given first when several amounts are wrong.
constexpr std::array<AmountSetting, 4> kAmounts{{
    {&Engine::Bankroll, "Bankroll", &TableMoneyDialog::Values::bankroll},
    {&Engine::Stop_Loss, "Stop-loss", &TableMoneyDialog::Values::stopLoss},
    {&Engine::Take_Profit, "Take-profit", &TableMoneyDialog::Values::takeProfit},
    {&Engine::Table_Max, "Table maximum", &TableMoneyDialog::Values::tableMax},
}};

// Returns a reference into kPlayerSettings, not a copy: tableMoneyRefusal compares its address
// with the setting that a refusal points to.
const PlayerSetting& settingOf(kelvora::SpinEdit Engine::*member) {
  return kelvora::kPlayerSettings[kelvora::indexOfSetting(member)];
}

// The engine has no separate mark for "not set", so 0 becomes an empty optional here, and
// value_or(0) turns it back on the way in.
std::optional<int64_t> amountOf(const kelvora::SpinEdit& edit) {
  return edit.value() > 0 ? std::optional<int64_t>(edit.value()) : std::nullopt;
}

// The net result at the table, as the status line shows it.
int64_t netOf(const Engine& engine) {
  return engine.tally().netResult();
}

}  // namespace

TableMoneyDialog::Values tableMoneyOf(const Engine& engine) {
  TableMoneyDialog::Values values;
  for (const AmountSetting& a : kAmounts) values.*a.value = amountOf(engine.*a.member);
  values.stayAtMax = engine.At_Max.itemIndex() == Engine::kStay;
  return values;
}

// Checks each amount alone first, then all settings together, on a copy of the engine's values;
// the engine itself is not changed. The first refusal found is the one returned.
QString tableMoneyRefusal(const Engine& engine, const TableMoneyDialog::Values& values) {
  kelvora::SettingValues all = kelvora::settingValues(engine);
  for (const AmountSetting& a : kAmounts) {
    const std::optional<int64_t> amount = values.*a.value;
    const PlayerSetting& setting = settingOf(a.member);
    const QString name = QString::fromLatin1(a.name);
    // Not set is 0 to the engine: an amount given is at least 1.
    if (amount && *amount <= 0)
      return QStringLiteral("%1: %2 is below 1 (leave it empty for none)")
          .arg(name, money(*amount));
    // The limit must be checked before the cast to int below, which could turn a larger int64_t
    // into a different number.
    const int64_t max = setting.range(engine).max;
    if (amount && *amount > max)
      return QStringLiteral("%1: %2 is past the largest amount the program takes, %3")
          .arg(name, money(*amount), money(max));
    all[kelvora::indexOf(setting)] = static_cast<int>(amount.value_or(0));
  }
  // The other settings are in the copy too, so a conflict between an amount and one of them shows
  // up here, as does one between two amounts.
  if (const std::optional<kelvora::SettingsRefusal> refused = kelvora::refuseTogether(all)) {
    for (const AmountSetting& a : kAmounts)
      if (refused->setting == &settingOf(a.member))
        return QStringLiteral("%1: %2").arg(QString::fromLatin1(a.name),
                                            QString::fromStdString(refused->reason));
    // The refusal points to a setting outside the four, so its reason stands without a name in
    // front.
    return QString::fromStdString(refused->reason);
  }
  return {};
}

bool enterTableMoney(kelvora::EngineInput& hand, const Engine& engine,
                     const TableMoneyDialog::Values& values) {
  // Through the one entry of settings, which orders them and leaves alone
  // those that hold their value already.
  kelvora::SettingValues all = kelvora::settingValues(engine);
  for (const AmountSetting& a : kAmounts)
    all[kelvora::indexOf(settingOf(a.member))] = static_cast<int>((values.*a.value).value_or(0));
  all[kelvora::indexOf(playerSetting(&Engine::At_Max))] =
      values.stayAtMax ? Engine::kStay : Engine::kStartOver;
  kelvora::enterSettings(hand, engine, all);
  // Success is judged by reading the engine back, so false also covers an entry that was taken
  // only in part. An unset amount must come as an empty optional: a 0 would read back as empty and
  // compare unequal.
  return tableMoneyOf(engine) == values;
}

NextBetWarning nextBetWarning(const Engine& engine) {
  const std::optional<TableBet> next = tableBet(engine);
  if (!next) return {};
  // The bankroll is tested before the table maximum, so its warning wins when both apply. The true
  // it returns makes the status line hide its own "On the table" figure, as the text already gives
  // that sum.
  if (!kelvora::session::canPay(engine, next->amount)) {
    return {QStringLiteral("The next bet, %1 \u00d7 %2 = %3, is more than the %4 left")
                .arg(next->numbers)
                .arg(money(next->bet), money(next->amount),
                     money(*kelvora::session::bankrollLeft(engine))),
            true};
  }
  const int64_t tableMax = engine.Table_Max.value();
  if (tableMax <= 0) return {};
  // Asks for one loss ahead: the first entry is the bet now, the second the bet after a loss. In
  // both, `own` is what the progression asks for and `bet` is what would be laid.
  const std::vector<Engine::ForeseenBet> bets = engine.nextBets(1);
  if (bets.empty()) return {};
  const QString max = money(tableMax);
  if (bets[0].own > tableMax)
    return {QStringLiteral("Held at the table maximum of %1 (the progression is at %2)")
                .arg(max, money(bets[0].own))};
  // With a maximum of 500 and the progression at 256, nothing is over yet; if the next row asks
  // for 512, the warning comes one loss early. Whether that bet is held or starts over decides the
  // wording.
  if (bets.size() < 2 || bets[1].own <= tableMax) return {};
  if (!bets[1].startsOver)
    return {QStringLiteral("One more loss: %1 is past the table maximum, held at %2")
                .arg(money(bets[1].own), money(bets[1].bet))};
  return {QStringLiteral("One more loss: %1 is past the table maximum of %2, back to %3")
              .arg(money(bets[1].own), max, money(bets[1].bet))};
}

Goal goalReached(const Engine& engine) {
  // Where a session of the tools would end by its goals.
  switch (kelvora::session::moneyEnd(engine)) {
    case kelvora::session::MoneyEnd::Goal:
      return Goal::TakeProfit;
    case kelvora::session::MoneyEnd::StopLoss:
      return Goal::StopLoss;
    // Running out of money is not one of the player's goals, so it is reported as none.
    case kelvora::session::MoneyEnd::Ruined:
    case kelvora::session::MoneyEnd::None:
      break;
  }
  return Goal::None;
}

QString goalText(const Engine& engine, Goal goal) {
  const QString net = signedMoney(netOf(engine));
  switch (goal) {
    case Goal::StopLoss:
      return QStringLiteral(
                 "Stop-loss reached: the net result is %1, past the loss of %2 at "
                 "which you meant to stop.\n\nYou may play on.")
          .arg(net, money(engine.Stop_Loss.value()));
    case Goal::TakeProfit:
      return QStringLiteral(
                 "Take-profit reached: the net result is %1, the gain of %2 at "
                 "which you meant to stop.\n\nYou may play on.")
          .arg(net, money(engine.Take_Profit.value()));
    case Goal::None:
      break;
  }
  return {};
}
