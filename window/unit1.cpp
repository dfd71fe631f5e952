#include "window/unit1.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStyleFactory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "window/artwork.h"
#include "window/checkboxview.h"
#include "window/comboboxview.h"
#include "window/flatbuttonview.h"
#include "window/gaugeview.h"
#include "window/labelview.h"
#include "window/pictureview.h"
#include "window/presentation.h"
#include "window/shapeview.h"
#include "window/spineditview.h"
#include "window/trackbarview.h"

using kelvora::Control;
using kelvora::ControlKind;
using kelvora::Engine;

namespace {

const QString kTitle = QStringLiteral("Kelvora 3.2");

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

}  // namespace

TForm1::TForm1(kelvora::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      artwork_(std::make_unique<Artwork>()),
      engine_(std::make_unique<Engine>(scheduler, static_cast<EngineHost&>(*this))) {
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

  // The status labels follow every event instead of a 10 ms timer: counters
  // change only inside events, so the window shows the same without waking
  // 100 times a second.
  engine_->setStatusRefresh(kelvora::StatusRefresh::AfterEachEvent);
  createViews();
  setTabCycle();

  // The visible area is where the hidden marker label lies.
  const kelvora::Bounds& corner = engine_->Label24.bounds();
  setFixedSize(corner.left, corner.top);
  move(221, 122);
}

TForm1::~TForm1() = default;

void TForm1::prepareApplication(QApplication& app) {
  // One widget style on every desktop, so the window looks as designed, and
  // the window's font for everything, dialogs included: one font to load.
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  app.setFont(arial(11));
}

void TForm1::createViews() {
  Engine& e = *engine_;
  const kelvora::Bounds& corner = e.Label24.bounds();
  const QRect area(0, 0, corner.left, corner.top);

  // Stacking order, bottom to top: the background, the plain cell pictures,
  // the other drawn controls, the gold pictures, the last-number marks, the
  // cell buttons, and above all the windowed settings.
  std::unordered_map<const Control*, int> numbers;  // the table's members by number
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    for (const Control* member :
         {static_cast<const Control*>(e.cellPicture(n)),
          static_cast<const Control*>(e.actNumber(n)), static_cast<const Control*>(e.lastNumber(n)),
          static_cast<const Control*>(e.flatButton(n))})
      numbers.emplace(member, n);
  }
  std::vector<Control*> order;
  std::vector<Control*> windowed;
  order.push_back(&e.Image1);
  for (kelvora::Image& picture : e.plainPictures) order.push_back(&picture);
  for (Control* c : e.controls()) {
    if (c == &e.Image1 || numbers.contains(c)) continue;
    (isWindowed(c->kind()) ? windowed : order).push_back(c);
  }
  // The gold pictures follow the plain ones they cover.
  for (const kelvora::Image& picture : e.plainPictures) {
    for (int n = 0; n < kelvora::kNumbers; ++n)
      if (e.cellPicture(n) == &picture) order.push_back(e.actNumber(n));
  }
  for (int n = 0; n < kelvora::kNumbers; ++n) order.push_back(e.lastNumber(n));
  for (int n : cellButtonOrder()) order.push_back(e.flatButton(n));
  order.insert(order.end(), windowed.begin(), windowed.end());

  const PresentationTable table = presentations(e);
  for (Control* c : order) {
    if (!isDrawn(*c, area)) continue;
    const auto found = table.find(c);
    Presentation fallback;
    fallback.accessibleName = qs(c->name());
    fallback.font = arial(11);
    createView(*c, found == table.end() ? fallback : found->second);
  }
}

void TForm1::createView(Control& control, const Presentation& look) {
  std::unique_ptr<ControlView> view;
  switch (control.kind()) {
    case ControlKind::Label:
      view = std::make_unique<LabelView>(static_cast<kelvora::Label&>(control), look, this);
      break;
    case ControlKind::Image:
      view = std::make_unique<PictureView>(static_cast<kelvora::Image&>(control), *artwork_, look,
                                           this);
      break;
    case ControlKind::Shape:
      view = std::make_unique<ShapeView>(static_cast<kelvora::Shape&>(control), look, this);
      break;
    case ControlKind::Gauge:
      view = std::make_unique<GaugeView>(static_cast<kelvora::Gauge&>(control), look, this);
      break;
    case ControlKind::Button:
      view = std::make_unique<FlatButtonView>(static_cast<kelvora::PushButton&>(control), *engine_,
                                              look, this);
      break;
    case ControlKind::ComboBox:
      view = std::make_unique<ComboBoxView>(static_cast<kelvora::ComboBox&>(control), *engine_,
                                            look, this);
      break;
    case ControlKind::TrackBar:
      view = std::make_unique<TrackBarView>(static_cast<kelvora::TrackBar&>(control), *engine_,
                                            look, this);
      break;
    case ControlKind::CheckBox:
      view = std::make_unique<CheckBoxView>(static_cast<kelvora::CheckBox&>(control), *engine_,
                                            look, this);
      break;
    case ControlKind::SpinEdit:
      view = std::make_unique<SpinEditView>(static_cast<kelvora::SpinEdit&>(control), *engine_,
                                            look, this);
      break;
    default:
      return;
  }
  if (isWindowed(control.kind())) view->widget().setPalette(settingsPalette(palette()));
  views_.emplace(&control, std::move(view));
}

void TForm1::setTabCycle() {
  const Engine& e = *engine_;
  QWidget* previous = nullptr;
  for (const Control* control :
       {static_cast<const Control*>(&e.Game_Mode), static_cast<const Control*>(&e.SafeLevel),
        static_cast<const Control*>(&e.Fixed_Matrix),
        static_cast<const Control*>(&e.Betting_System),
        static_cast<const Control*>(&e.Initial_Bet)}) {
    QWidget* widget = &views_.at(control)->widget();
    if (previous)
      QWidget::setTabOrder(previous, widget);
    else
      widget->setFocus();  // the first in the cycle has the focus at start
    previous = widget;
  }
}

void TForm1::controlChanged(const Control& control, kelvora::Property property) {
  const auto found = views_.find(&control);
  if (found != views_.end()) found->second->refresh(property);
}

void TForm1::errorReported(const std::string& message, kelvora::ErrorKind) {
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
