// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tablemoneydialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <limits>

#include "engine/convert.h"
#include "window/colors.h"
#include "window/formstyle.h"
#include "window/money.h"
#include "window/presentation.h"

namespace {

struct FieldText {
  const char* name;
  const char* tip;
};
// The position in this array is the index k used throughout the dialog: for fields_, for the
// amounts in the constructor and for those in values(). All four must keep the same order, and
// index 3 must stay the table maximum, which has its own placeholder.
constexpr std::array<FieldText, 4> kFields{{
    {"Bankroll", "What you brought to the table. Empty: not set."},
    {"Stop-loss", "The loss at which you mean to stop, at most the bankroll. Empty: not set."},
    {"Take-profit", "The gain at which you mean to stop. Empty: not set."},
    {"Table maximum",
     "The most the table takes on one number, at least the initial bet. Empty: no maximum."},
}};

QString nameOf(int k) {
  return QString::fromLatin1(kFields[static_cast<size_t>(k)].name);
}

}  // namespace

// Has three outcomes: blank text gives neither amount nor refusal, meaning not set; a whole number
// gives the amount; anything else gives a refusal that starts with `name`. Grouping is dropped
// first, so with a comma as separator "12,500" reads as 12500.
AmountRead readAmount(const QString& name, const QString& text) {
  QString plain = text.trimmed();
  if (plain.isEmpty()) return {};
  plain.remove(moneyLocale().groupSeparator());
  // Plain, no-break and narrow no-break spaces go as well, since some locales group digits with
  // them and pasted text may carry any of the three.
  plain.remove(QChar(u' '));
  plain.remove(QChar(u'\u00a0'));
  plain.remove(QChar(u'\u202f'));
  // Some locales write a minus sign other than the ASCII hyphen; it is replaced so that the parser
  // and the digit test below see one form.
  if (plain.startsWith(moneyLocale().negativeSign()) && moneyLocale().negativeSign() != u"-")
    plain.replace(0, moneyLocale().negativeSign().size(), QStringLiteral("-"));
  const std::string digits = plain.toStdString();
  // The whole int64_t range is let through, negatives included: whether an amount suits the engine
  // is for the dialog's check to say, with a better reason than "not an amount".
  if (const std::optional<int64_t> amount = kelvora::parseWholeNumber<int64_t>(
          digits, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()))
    return {*amount, {}};
  // Any number of 18 digits fits an int64_t, whose maximum has 19, so a longer run of digits that
  // failed to parse is reported as too large. Twenty nines get that message, while "12-" is called
  // not an amount.
  const bool allDigits =
      !digits.empty() && digits.find_first_not_of("-0123456789") == std::string::npos;
  return {std::nullopt,
          allDigits && digits.size() > 18
              ? QStringLiteral("%1: %2 is past the largest amount the program can hold")
                    .arg(name, text.trimmed())
              : QStringLiteral("%1: \"%2\" is not an amount").arg(name, text.trimmed())};
}

TableMoneyDialog::TableMoneyDialog(const Values& values, Check check, QWidget* parent)
    : QDialog(parent),
      check_(std::move(check)),
      atMax_(new QComboBox(this)),
      why_(new QLabel(this)) {
  setObjectName(QStringLiteral("TableMoneyDialog"));
  setWindowTitle(QStringLiteral("Table and bankroll"));
  auto* form = new QFormLayout;
  const std::array<std::optional<int64_t>, 4> amounts = {values.bankroll, values.stopLoss,
                                                         values.takeProfit, values.tableMax};
  for (int k = 0; k < 4; ++k) {
    auto* field = new QLineEdit(this);
    field->setObjectName(nameOf(k).remove(QChar(u' ')).remove(QChar(u'-')));
    field->setAccessibleName(nameOf(k));
    field->setToolTip(QString::fromLatin1(kFields[static_cast<size_t>(k)].tip));
    field->setPlaceholderText(k == 3 ? QStringLiteral("no maximum") : QStringLiteral("not set"));
    field->setClearButtonEnabled(true);
    field->setPalette(settingsPalette(field->palette()));  // a frame that shows on black
    // Filled before textChanged is connected, so the initial text does not call showRefusal while
    // later entries of fields_ are still unset.
    if (amounts[static_cast<size_t>(k)]) field->setText(money(*amounts[static_cast<size_t>(k)]));
    connect(field, &QLineEdit::textChanged, this, &TableMoneyDialog::showRefusal);
    fields_[k] = field;
    form->addRow(nameOf(k) + QStringLiteral(":"), field);
  }
  atMax_->setObjectName(QStringLiteral("AtTheMaximum"));
  atMax_->setAccessibleName(QStringLiteral("At the maximum"));
  // The order matters: index 1 means staying at the maximum, both when set below and when read in
  // values().
  atMax_->addItems({QStringLiteral("start over"), QStringLiteral("stay at the maximum")});
  atMax_->setCurrentIndex(values.stayAtMax ? 1 : 0);
  atMax_->setPalette(settingsPalette(atMax_->palette()));
  atMax_->setToolTip(
      QStringLiteral("What the progression does at the table maximum: go back to its first "
                     "row, as a player who cannot double must, or bet the maximum until it "
                     "comes back below it."));
  form->addRow(QStringLiteral("At the maximum:"), atMax_);

  why_->setObjectName(QStringLiteral("Refusal"));
  why_->setWordWrap(true);
  QPalette warm = why_->palette();
  warm.setColor(QPalette::WindowText, kRefusalColour);
  why_->setPalette(warm);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // OK goes to this class's accept(), which closes the dialog only if nothing is refused.
  connect(buttons, &QDialogButtonBox::accepted, this, &TableMoneyDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TableMoneyDialog::reject);
  auto* page = new QVBoxLayout(this);
  page->addLayout(form);
  page->addWidget(why_);
  page->addWidget(buttons);
  setMinimumWidth(330);
  // Hidden explicitly, because showing the dialog would otherwise show this child too. Its being
  // hidden also keeps showRefusal quiet until accept() has refused once.
  why_->hide();
}

// Empty as soon as one field cannot be read, so a caller never gets a half-filled set. It does not
// run check_; refusal() does.
std::optional<TableMoneyDialog::Values> TableMoneyDialog::values() const {
  Values v;
  std::optional<int64_t>* amounts[] = {&v.bankroll, &v.stopLoss, &v.takeProfit, &v.tableMax};
  for (int k = 0; k < 4; ++k) {
    const AmountRead read = readAmount(nameOf(k), fields_[k]->text());
    if (!read.refusal.isEmpty()) return std::nullopt;
    *amounts[k] = read.amount;
  }
  v.stayAtMax = atMax_->currentIndex() == 1;
  return v;
}

// Unreadable text is reported first, in field order, because check_ needs all four amounts.
// Without a check_, readable fields are enough.
QString TableMoneyDialog::refusal() const {
  for (int k = 0; k < 4; ++k)
    if (const AmountRead read = readAmount(nameOf(k), fields_[k]->text()); !read.refusal.isEmpty())
      return read.refusal;
  const std::optional<Values> v = values();
  return check_ && v ? check_(*v) : QString();
}

void TableMoneyDialog::showRefusal() {
  // Said as soon as the dialog was once refused, and cleared as soon as it holds.
  if (why_->isHidden()) return;
  // Runs on each edit while a refusal is showing, so the reason follows the text. Once it is
  // hidden, a new mistake stays unsaid until the next OK.
  const QString why = refusal();
  why_->setText(why);
  why_->setVisible(!why.isEmpty());
}

// Works the refusal out afresh instead of relying on the label, which may be hidden while the
// fields are wrong. On a refusal the dialog stays open with the reason shown.
void TableMoneyDialog::accept() {
  const QString why = refusal();
  if (why.isEmpty()) {
    QDialog::accept();
    return;
  }
  why_->setText(why);
  why_->show();
}
