#include "unit1.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStyleFactory>
#include <unordered_map>
#include <vector>

#include "artwork.h"
#include "checkboxview.h"
#include "colors.h"
#include "comboboxview.h"
#include "engine.h"
#include "flatbuttonview.h"
#include "gaugeview.h"
#include "labelview.h"
#include "pictureview.h"
#include "shapeview.h"
#include "spineditview.h"
#include "trackbarview.h"

using kelvora::Control;
using kelvora::ControlKind;
using kelvora::Engine;

namespace {

const QString kTitle = QStringLiteral("Kelvora 3.2");

QFont arial(int pixels, bool bold = false) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

bool isWindowed(ControlKind kind) {
  return kind == ControlKind::ComboBox || kind == ControlKind::TrackBar ||
         kind == ControlKind::CheckBox || kind == ControlKind::SpinEdit;
}

// The settings draw their frames, grooves and tick marks from the window
// colour (darkened); on the black form they need a grey one to be seen.
QPalette settingsPalette(QPalette colours) {
  colours.setColor(QPalette::Window, QColor(112, 112, 112));
  colours.setColor(QPalette::Button, Qt::black);
  return colours;
}

bool isDrawn(const Control& control, const QRect& area) {
  const kelvora::Bounds& b = control.bounds();
  const bool drawnKind =
      control.kind() != ControlKind::Timer && control.kind() != ControlKind::NumberList &&
      control.kind() != ControlKind::Panel && control.kind() != ControlKind::Bevel;
  return drawnKind && control.parent() == nullptr &&
         area.intersects(QRect(b.left, b.top, b.width, b.height));
}

// The cell buttons from bottom to top: the top row from the left, then the
// middle row starting with 0 and 35, then the bottom row.
std::vector<int> cellButtonOrder() {
  std::vector<int> order;
  for (int n = 3; n <= 36; n += 3) order.push_back(n);
  order.push_back(0);
  order.push_back(35);
  for (int n = 2; n <= 32; n += 3) order.push_back(n);
  for (int n = 1; n <= 34; n += 3) order.push_back(n);
  return order;
}

// What a label looks like, by name.
LabelView::Look labelLook(const std::string& name) {
  const QColor white(Qt::white);
  if (name.starts_with("Num")) return {arial(9), white, Qt::AlignHCenter | Qt::AlignTop, false};
  if (name == "Bet") return {arial(11, true), QColor(192, 192, 192), Qt::AlignHCenter, true};
  if (name == "Label11") return {arial(11, true), white, Qt::AlignHCenter, true};
  if (name == "Label18" || name == "Label12" || name == "Label14" || name == "Label15")
    return {arial(9), white, Qt::AlignLeft | Qt::AlignTop, false};
  return {arial(11), white, Qt::AlignLeft | Qt::AlignTop, false};
}

// What a control is, for assistive tools, where its caption does not say it.
QString describe(const std::string& name) {
  static const std::unordered_map<std::string, QString> kNames = {
      {"Image1", QStringLiteral("Roulette table")},
      {"Bet", QStringLiteral("Bet")},
      {"Initial_Bet", QStringLiteral("Init. Bet")},
      {"ProgressBar", QStringLiteral("Progress")},
      {"Shape2", QStringLiteral("Reset frame")},
      {"Game_Mode", QStringLiteral("Game Mode")},
      {"Betting_System", QStringLiteral("Betting System")},
      {"SafeLevel", QStringLiteral("Safe Level")},
      {"Shape1", QStringLiteral("Safe Level badge")},
      {"Label11", QStringLiteral("Safe Level value")},
      {"CGauge2", QStringLiteral("ReCalculate progress")},
      {"Bet_Hint", QStringLiteral("Bet changed")},
  };
  const auto found = kNames.find(name);
  if (found != kNames.end()) return found->second;
  if (name.starts_with("Num")) return QStringLiteral("History ") + qs(name.substr(3));
  return qs(name);
}

}  // namespace

TForm1::TForm1(kelvora::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      engine_(std::make_unique<Engine>(scheduler)),  // runs FormCreate
      artwork_(std::make_unique<Artwork>()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kTitle);
  setAccessibleName(kTitle);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::white);
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::AlternateBase, Qt::black);
  colours.setColor(QPalette::Text, Qt::white);
  colours.setColor(QPalette::Button, QColor(24, 24, 24));
  colours.setColor(QPalette::ButtonText, Qt::white);
  colours.setColor(QPalette::Highlight, QColor(152, 107, 64));
  colours.setColor(QPalette::HighlightedText, Qt::white);
  colours.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
  colours.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  setPalette(colours);
  setAutoFillBackground(true);
  setFont(arial(11));

  createViews();
  setTabCycle();
  for (Control* control : engine_->controls()) control->setObserver(this);

  // The visible area is where the hidden marker label lies.
  const kelvora::Bounds& corner = engine_->Label24.bounds();
  setFixedSize(corner.left, corner.top);
  move(221, 122);

  engine_->setErrorSink([this](const std::string& message) { reportError(message); });
  engine_->setFileChooser([this](kelvora::SaveDialog& dialog) { return chooseSaveFile(dialog); });

  // The status refresh copies counters into captions and the badge colour.
  // Counters change only inside events, so running it after every event shows
  // exactly what a 10 ms timer would, without waking an idle program 100
  // times a second.
  scheduler.stop(engine_->ShowValues);
  engine_->setAfterEvent([this] { engine_->ShowValuesTimer(); });
  engine_->ShowValuesTimer();
}

TForm1::~TForm1() {
  engine_->scheduler().setTickHandler({});
  engine_->setAfterEvent({});
  for (Control* control : engine_->controls()) control->setObserver(nullptr);
  views_.clear();
  // The views draw the model: delete them while it still exists.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TForm1::prepareApplication(QApplication& app) {
  // One widget style on every desktop, so the window looks as designed, and
  // the window's font for everything, dialogs included: one font to load.
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  app.setFont(arial(11));
}

void TForm1::createViews() {
  const kelvora::Bounds& corner = engine_->Label24.bounds();
  const QRect area(0, 0, corner.left, corner.top);

  // Stacking order, bottom to top: the background, the plain cell pictures,
  // the other drawn controls, the gold pictures, the last-number marks, the
  // cell buttons, and above all the windowed settings.
  std::unordered_map<const Control*, int> numbers;  // the table's members by number
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    for (const Control* member : {static_cast<const Control*>(engine_->cellPicture(n)),
                                  static_cast<const Control*>(engine_->actNumber(n)),
                                  static_cast<const Control*>(engine_->lastNumber(n)),
                                  static_cast<const Control*>(engine_->flatButton(n))})
      numbers.emplace(member, n);
  }
  std::vector<Control*> order;
  std::vector<Control*> windowed;
  order.push_back(&engine_->Image1);
  for (auto& picture : engine_->plainPictures) order.push_back(picture.get());
  for (Control* c : engine_->controls()) {
    if (c == &engine_->Image1 || numbers.contains(c)) continue;
    (isWindowed(c->kind()) ? windowed : order).push_back(c);
  }
  // The gold pictures follow the plain ones they cover.
  for (auto& picture : engine_->plainPictures) {
    for (int n = 0; n < kelvora::kNumbers; ++n)
      if (engine_->cellPicture(n) == picture.get()) order.push_back(engine_->actNumber(n));
  }
  for (int n = 0; n < kelvora::kNumbers; ++n) order.push_back(engine_->lastNumber(n));
  for (int n : cellButtonOrder()) order.push_back(engine_->flatButton(n));
  order.insert(order.end(), windowed.begin(), windowed.end());

  for (Control* c : order) {
    if (!isDrawn(*c, area)) continue;
    const auto found = numbers.find(c);
    createView(*c, found == numbers.end() ? -1 : found->second);
  }
}

void TForm1::createView(Control& control, int number) {
  const std::string& name = control.name();
  ControlView* view = nullptr;
  const QString digits = QString::number(number);

  switch (control.kind()) {
    case ControlKind::Label: {
      auto& label = static_cast<kelvora::Label&>(control);
      view = new LabelView(label, labelLook(name), describe(name), this);
      break;
    }
    case ControlKind::Image: {
      auto& image = static_cast<kelvora::Image&>(control);
      QString picture;
      QString accessible = describe(name);
      if (&control == &engine_->Image1) {
        picture = QStringLiteral("background");
      } else if (&control == engine_->actNumber(number)) {
        picture = QStringLiteral("cell_gold_%1").arg(number);
        accessible = digits + QStringLiteral(", active");
      } else if (number >= 0) {
        picture = QStringLiteral("cell_plain_%1").arg(number);
        accessible = digits;
      }
      view = new PictureView(image, *artwork_, picture, accessible, this);
      break;
    }
    case ControlKind::Shape: {
      auto& shape = static_cast<kelvora::Shape&>(control);
      const bool mark = number >= 0;
      const bool inverting = mark || name == "Bet_Hint";
      const auto form = name == "Shape2" ? ShapeView::Form::Rectangle : ShapeView::Form::RoundRect;
      const auto mix = inverting ? ShapeView::Mix::MaskNotDestination : ShapeView::Mix::Copy;
      const QString accessible = mark ? digits + QStringLiteral(", last number") : describe(name);
      view = new ShapeView(shape, form, mix, accessible, this);
      break;
    }
    case ControlKind::Gauge: {
      auto& gauge = static_cast<kelvora::Gauge&>(control);
      const bool progress = name == "ProgressBar";
      const QColor bar = toQColor(progress ? kelvora::colors::kOrange : kelvora::colors::kOlive);
      view = new GaugeView(gauge, bar, !progress, describe(name), this);
      break;
    }
    case ControlKind::Button: {
      auto& button = static_cast<kelvora::PushButton&>(control);
      const QString accessible = number >= 0 ? digits : qs(button.caption());
      auto* flat = new FlatButtonView(button, *engine_, accessible, this);
      flat->setFont(arial(name == "ReCalculate" ? 9 : 11, true));
      view = flat;
      break;
    }
    case ControlKind::ComboBox: {
      auto* box = new ComboBoxView(static_cast<kelvora::ComboBox&>(control), *engine_,
                                   describe(name), this);
      box->setFont(arial(9, true));
      view = box;
      break;
    }
    case ControlKind::TrackBar:
      view = new TrackBarView(static_cast<kelvora::TrackBar&>(control), *engine_, describe(name),
                              this);
      break;
    case ControlKind::CheckBox: {
      auto* box = new CheckBoxView(static_cast<kelvora::CheckBox&>(control), *engine_, this);
      box->setFont(arial(11));
      view = box;
      break;
    }
    case ControlKind::SpinEdit: {
      auto* edit = new SpinEditView(static_cast<kelvora::SpinEdit&>(control), *engine_,
                                    describe(name), this);
      edit->setFont(arial(9, true));
      view = edit;
      break;
    }
    default:
      return;
  }
  if (isWindowed(control.kind())) view->widget().setPalette(settingsPalette(palette()));
  views_.emplace(&control, view);
}

void TForm1::setTabCycle() {
  const char* const kOrder[] = {"Game_Mode", "SafeLevel", "Fixed_Matrix", "Betting_System",
                                "Initial_Bet"};
  QWidget* previous = nullptr;
  for (const char* name : kOrder) {
    const auto found = views_.find(engine_->find(name));
    if (found == views_.end()) continue;
    QWidget* widget = &found->second->widget();
    if (previous)
      QWidget::setTabOrder(previous, widget);
    else
      widget->setFocus();  // the first in the cycle has the focus at start
    previous = widget;
  }
}

void TForm1::controlChanged(Control& control, kelvora::Property property) {
  const auto found = views_.find(&control);
  if (found != views_.end()) found->second->refresh(property);
}

void TForm1::reportError(const std::string& message) {
  // Shown once the event that failed has unwound and the engine has unlocked
  // the window; errors that come meanwhile wait for the box before.
  pendingErrors_.push_back(qs(message));
  if (pendingErrors_.size() == 1)
    QMetaObject::invokeMethod(this, &TForm1::showPendingErrors, Qt::QueuedConnection);
}

void TForm1::showPendingErrors() {
  while (!pendingErrors_.empty()) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kelvora"), pendingErrors_.front(),
                    QMessageBox::Ok, this);
    box.exec();
    pendingErrors_.pop_front();
  }
}

std::optional<std::string> TForm1::chooseSaveFile(kelvora::SaveDialog& dialog) {
  // The model's filter is "description|pattern|description|pattern...".
  QStringList filters;
  const QStringList parts = qs(dialog.filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));

  QFileDialog chooser(this);
  chooser.setObjectName(qs(dialog.name));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setNameFilters(filters);
  chooser.setDefaultSuffix(qs(dialog.defaultExt));
  chooser.setOption(QFileDialog::DontConfirmOverwrite);
  chooser.setOption(QFileDialog::HideNameFilterDetails);
  if (!dialog.fileName.empty()) chooser.selectFile(qs(dialog.fileName));
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = chooser.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  dialog.fileName = chosen.front().toStdString();
  return dialog.fileName;
}
