// SPDX-License-Identifier: GPL-3.0-or-later
// "Table and bankroll…": the player's money and the table's limit, each left
// empty while it is not set: the bankroll brought to the table, the loss and
// the gain at which the player means to stop, the most the table takes on
// one number and what the progression does there. OK takes the values only
// when every one of them holds; otherwise the dialog stays open and says, in
// one line, which value is refused and why.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QComboBox;
class QLabel;
class QLineEdit;
QT_END_NAMESPACE

class TableMoneyDialog : public QDialog {
 public:
  // The four amounts, none when left empty, and the rule at the maximum.
  struct Values {
    std::optional<int64_t> bankroll;
    std::optional<int64_t> stopLoss;
    std::optional<int64_t> takeProfit;
    std::optional<int64_t> tableMax;
    bool stayAtMax = false;  // else the progression starts over there
    bool operator==(const Values&) const = default;
  };
  // Why `values` cannot be taken, in one plain line that names the value;
  // empty when they can.
  using Check = std::function<QString(const Values& values)>;

  TableMoneyDialog(const Values& values, Check check, QWidget* parent);

  // What the fields hold; nothing while a field holds no amount (its text
  // then is the reason, see refusal()).
  std::optional<Values> values() const;
  // Why OK would be refused now; empty when it would not.
  QString refusal() const;
  // The field of each amount and of the rule, by their order above (tests).
  QLineEdit* field(int index) const { return fields_[index]; }
  QComboBox* atMaxField() const { return atMax_; }

  void accept() override;

 private:
  void showRefusal();

  Check check_;
  QLineEdit* fields_[4];
  QComboBox* atMax_;
  QLabel* why_;
};

// An amount as the player types it: digits, grouped or not as the locale
// groups them (spaces too), with an optional minus sign. Empty: none. What
// is no whole number, or passes the 64-bit range, is refused with the name
// of the field ("Bankroll: "12x" is not an amount").
struct AmountRead {
  std::optional<int64_t> amount;
  QString refusal;  // empty when it reads
};
AmountRead readAmount(const QString& name, const QString& text);
