#include "window/unit1.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStyleFactory>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/engine.h"
#include "engine/game_rules.h"
#include "engine/player_settings.h"
#include "session/handover_scheduler.h"
#include "session/journal.h"
#include "session/journal_file.h"
#include "session/journal_player.h"
#include "session/version.h"
#include "window/artwork.h"
#include "window/checkboxview.h"
#include "window/comboboxview.h"
#include "window/flatbuttonview.h"
#include "window/focusframe.h"
#include "window/formstyle.h"
#include "window/gaugeview.h"
#include "window/labelview.h"
#include "window/menubutton.h"
#include "window/panelview.h"
#include "window/pictureview.h"
#include "window/playersettings.h"
#include "window/presentation.h"
#include "window/shapeview.h"
#include "window/spineditview.h"
#include "window/statisticswindow.h"
#include "window/statusline.h"
#include "window/trackbarview.h"

using kelvora::Control;
using kelvora::ControlKind;
using kelvora::Engine;
namespace session = kelvora::session;

namespace {

// The program's name and version, as the build gives the version.
QString title() {
  return QStringLiteral("Kelvora ") + QString::fromUtf8(kelvora::session::programVersion());
}

// Black below the sequential settings, so that their fields end as far above
// the window's lower edge as those of the settings row do (8 px).
constexpr int kPanelMargin = 2;

// Where the status line lies: the free strip between the header and the
// table, clear of the sequence count at its left (shown in two of the game
// modes), over the places of the balance labels, which are never shown.
const QRect kStatusPlace(70, 44, 399, 20);
// Where typed digits are shown: right of the history strip, in the header.
const QRect kTypedPlace(400, 19, 44, 19);
// The menu's button: at the header's right end, in line with the strip.
const QRect kMenuPlace(449, 19, 19, 19);

const QString kWaitForTheLights = QStringLiteral("Wait for the lights to finish");

const QString kNoSystemInSequence = QStringLiteral(
    "Not in \"Sequential 3.2\": that mode climbs a stake table of its own (its "
    "Progression setting below), so the Betting System has no effect there");

// The start of the title bar, right of the frame's corner: a window is put
// back where it was only if this point lies on a screen.
const QPoint kTitleGrip(40, 10);

const QString kOnTopKey = QStringLiteral("window/alwaysOnTop");

// The name a numbers log is first offered under, after when it is saved.
QString suggestedLogName(int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString(
      QStringLiteral("'kelvora-'yyyy-MM-dd-HHmm'.txt'"));
}

const QString kTableEndText = QStringLiteral(
    "The bet has climbed past the last row of its progression table: there is no "
    "higher bet to show.\n\nThe bet is back on its first row.");

QString guide() {
  return title() + QStringLiteral(
                       "\n\n"
                       "1. Click each number on the table as it falls, or type a number and press "
                       "Enter.\n"
                       "2. From the fifth spin on, the numbers lit in gold are the proposal.\n"
                       "3. Bet the amount in the BET box on each gold number; Reset starts the "
                       "bets over. The strip above the table shows the net result and what is "
                       "on the table.\n"
                       "4. The bet follows the Betting System times the Init. Bet.\n"
                       "5. Safe Level: a proposal is lit as a bet only after that many misses in "
                       "a row.\n"
                       "6. Fixed Matrix: after a hit, the same 18 numbers are lit again.\n"
                       "7. Game Mode: Smart 2021 draws from the whole wheel, Equal field six "
                       "numbers from each third, Sequential 3.2 grows a sequence (its settings "
                       "appear below the settings row), TESSARIN-3 lights the spun number's line "
                       "of a relation square.\n"
                       "8. Ctrl+Z takes back the last spin (once its lights have finished), "
                       "Ctrl+Shift+Z or Ctrl+Y brings it back; Ctrl+S saves the numbers entered "
                       "to a text file (the numbers log).\n"
                       "9. Typed digits: Backspace takes back one, Escape clears them. Tab goes "
                       "from control to control; Enter or Escape in a setting makes or drops the "
                       "change and goes back to the table.\n"
                       "10. Closing the window keeps the session and the settings: the next start "
                       "offers to resume it. \"New session\" in the menu (the button at the top "
                       "right, a right-click or Shift+F10) ends it.\n\n"
                       "More in the README: README.md in Kelvora's source folder, or "
                       "/usr/share/doc/kelvora/README.md where the Debian package is installed.");
}

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

bool isWindowed(ControlKind kind) {
  return kind == ControlKind::ComboBox || kind == ControlKind::TrackBar ||
         kind == ControlKind::CheckBox || kind == ControlKind::SpinEdit;
}

// The window's colours: white on black, settings on near black, the copper
// of the table's frames for what is chosen.
QPalette formPalette(QPalette colours) {
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::white);
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::AlternateBase, Qt::black);
  colours.setColor(QPalette::Text, Qt::white);
  colours.setColor(QPalette::Button, QColor(24, 24, 24));
  colours.setColor(QPalette::ButtonText, Qt::white);
  colours.setColor(QPalette::Highlight, QColor(152, 107, 64));
  colours.setColor(QPalette::HighlightedText, Qt::white);
  colours.setColor(QPalette::ToolTipBase, QColor(24, 24, 24));
  colours.setColor(QPalette::ToolTipText, Qt::white);
  colours.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
  colours.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
  colours.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  // Greyed entries of a menu are drawn plain, not etched with a light shadow.
  colours.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
  return colours;
}

// The settings draw their frames, grooves and tick marks from the window
// colour (darkened); on the black form they need a grey one to be seen.
QPalette settingsPalette(QPalette colours) {
  colours.setColor(QPalette::Window, QColor(112, 112, 112));
  colours.setColor(QPalette::Button, Qt::black);
  return colours;
}

// The controls the window draws: those that lie in the visible area, those
// it places elsewhere on purpose (the sequential settings panel), and the
// controls on a panel it draws.
bool isDrawn(const Control& control, const QRect& area, const PresentationTable& table) {
  if (control.kind() == ControlKind::Timer || control.kind() == ControlKind::NumberList)
    return false;
  if (const Control* panel = control.parent()) return isDrawn(*panel, area, table);
  const auto found = table.find(&control);
  if (found != table.end() && found->second.place) return true;
  const kelvora::Bounds& b = control.bounds();
  return control.kind() != ControlKind::Panel && control.kind() != ControlKind::Bevel &&
         area.intersects(QRect(b.left, b.top, b.width, b.height));
}

// A widget that takes typed text keeps the digits and keys typed into it.
bool takesText(const QWidget* widget) {
  return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QLineEdit*>(widget);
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

// The numbers log's save as ever, with its failure kept in the journal before
// the error's effect runs (it stops a lighting run), so that playing the
// journal again fails the save at the same moment without writing anything.
class TForm1::JournaledSave : public kelvora::StandardFileOutput {
 public:
  explicit JournaledSave(TForm1& form) : form_(form) {}
  void save(const std::string& path, std::string_view bytes) override {
    try {
      FileOutput::save(path, bytes);
    } catch (const std::exception& error) {
      session::JournalLine line;
      line.ms = form_.clock_->nowMs();
      line.kind = session::LineKind::SaveError;
      line.text = error.what();
      form_.keep(line);
      throw;
    }
  }

 private:
  TForm1& form_;
};

TForm1::TForm1(kelvora::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      scheduler_(scheduler),
      clock_(std::make_unique<session::HandoverScheduler>(scheduler)),
      artwork_(std::make_unique<Artwork>()),
      engine_(std::make_unique<Engine>(*clock_, static_cast<EngineHost&>(*this),
                                       kelvora::ChangeReports::On)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(title());
  setAccessibleName(title());
  // The logo, before the window is first shown, so that the title bar and
  // the task bar carry it from the first frame: the application's, which
  // prepareApplication set, else its own.
  if (QApplication::windowIcon().isNull()) setWindowIcon(Artwork::logo());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  setPalette(formPalette(palette()));
  setAutoFillBackground(true);
  setFont(arial(11));

  // The status labels follow every event instead of a 10 ms timer: counters
  // change only inside events, so the window shows the same without waking
  // 100 times a second.
  engine_->setStatusRefresh(kelvora::StatusRefresh::AfterEachEvent);
  engine_->setFileOutput(std::make_unique<JournaledSave>(*this));
  createViews();
  createFocus();
  setTabCycle();

  status_ = new StatusLine(scheduler_, this);
  status_->setGeometry(kStatusPlace);
  status_->refresh(*engine_);
  typed_ = new TypedNumber(
      scheduler_, [this](int number) { return enterTyped(number); }, this);
  typed_->setGeometry(kTypedPlace);
  typed_->onTooManyDigits = [this] {
    status_->showReason(QStringLiteral("Two digits at most: the wheel goes from 0 to 36"));
  };
  createCommands();
  followUndoOffer();
  raiseOwnParts();

  fitClientArea();
  move(221, 122);
}

void TForm1::createFocus() {
  // The table as a whole: the cells' place.
  QRect cells;
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    const kelvora::Bounds& b = engine_->flatButton(n)->bounds();
    cells |= QRect(b.left, b.top, b.width, b.height);
  }
  tableFocus_ = new TableFocus(this);
  tableFocus_->setGeometry(cells);
  menuButton_ = new MenuButton(this);
  menuButton_->setGeometry(kMenuPlace);
  connect(menuButton_, &QAbstractButton::clicked, this, &TForm1::showMenuBelowButton);
  focusFrame_ = new FocusFrame(this);
  tableFocus_->setFocus();
}

void TForm1::raiseOwnParts() {
  // Above the views, in this order; the focus frame above all.
  for (QWidget* part : std::initializer_list<QWidget*>{tableFocus_, status_, typed_, menuButton_})
    part->raise();
  focusFrame_->follow();
}

void TForm1::focusTable() {
  QWidget* focused = QApplication::focusWidget();
  if (focused == tableFocus_ || (focused && focused->window() != this)) return;
  // A change begun and not made is dropped, so that leaving its field makes none.
  for (const auto& [control, view] : views_)
    if (&view->widget() == focused) view->cancelEdit();
  const QSignalBlocker quiet(focused);
  tableFocus_->setFocus(Qt::OtherFocusReason);
}

void TForm1::showMenuBelowButton() {
  menu_->exec(menuButton_->mapToGlobal(QPoint(menuButton_->width(), menuButton_->height())) -
              QPoint(menu_->sizeHint().width(), 0));
}

TForm1::~TForm1() = default;

void TForm1::prepareApplication(QApplication& app) {
  // One widget style on every desktop, so the window looks as designed, and
  // the window's font for everything, dialogs included: one font to load.
  // The window's dark colours for every window, the dialogs' too, and its
  // logo on any window that has no parent.
  app.setStyle(new FormStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  app.setFont(arial(11));
  app.setPalette(formPalette(app.palette()));
  QApplication::setWindowIcon(Artwork::logo());
  // The desktop entry's name, by which a Wayland desktop knows the window's icon and name.
  app.setDesktopFileName(QStringLiteral(KELVORA_APP_ID));
}

void TForm1::createCommands() {
  auto command = [this](const char* name, const QString& text, const QKeySequence& keys, auto run) {
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, run);
    addAction(action);  // its keys work wherever the focus is in the window
    return action;
  };
  undoAction_ = command("UndoLastSpin", QStringLiteral("Undo last spin"),
                        QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undoLastSpin(); });
  undoAction_->setEnabled(false);
  redoAction_ = command("RedoLastSpin", QStringLiteral("Redo last spin"), QKeySequence(),
                        [this] { redoLastSpin(); });
  redoAction_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  redoAction_->setEnabled(false);
  QAction* save = command("SaveNumbersLog", QStringLiteral("Save numbers log\u2026"),
                          QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveNumbersLog(); });
  onTopAction_ = command("AlwaysOnTop", QStringLiteral("Always on top"), QKeySequence(),
                         [this](bool on) { setAlwaysOnTop(on); });
  onTopAction_->setCheckable(true);
  onTopAction_->setChecked(true);
  QAction* resetSettings = command("ResetSettings", QStringLiteral("Reset settings"),
                                   QKeySequence(), [this] { this->resetSettings(); });
  // Once the menu has closed and the click that opened it has unwound: a new
  // session replaces the widgets, the one clicked among them.
  QAction* newSession = command(
      "NewSession", QStringLiteral("New session"), QKeySequence(),
      [this] { QMetaObject::invokeMethod(this, &TForm1::startNewSession, Qt::QueuedConnection); });
  QAction* about = command("AboutKelvora", QStringLiteral("About Kelvora"),
                           QKeySequence(Qt::Key_F1), [this] { showAbout(); });
  QAction* chart = command("SessionChart", QStringLiteral("Session chart\u2026"), QKeySequence(),
                           [this] { showSessionChart(); });
  QAction* statistics = command("Statistics", QStringLiteral("Statistics\u2026"),
                                QKeySequence(Qt::Key_F3), [this] { showStatistics(); });
  // The standard key of a context menu, as the Menu key is; not an entry of it.
  command("OpenMenu", QStringLiteral("Menu"), QKeySequence(Qt::SHIFT | Qt::Key_F10),
          [this] { showMenuBelowButton(); });

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("ContextMenu"));
  menu_->setPalette(palette());     // a popup window of its own: it would not take them
  menu_->setToolTipsVisible(true);  // why the undo is greyed while the lights run
  menu_->addAction(undoAction_);
  menu_->addAction(redoAction_);
  menu_->addAction(save);
  menu_->addAction(chart);
  menu_->addAction(statistics);
  menu_->addSeparator();
  menu_->addAction(newSession);
  menu_->addAction(resetSettings);
  menu_->addAction(onTopAction_);
  menu_->addSeparator();
  menu_->addAction(about);
}

void TForm1::createViews() {
  const Engine& e = *engine_;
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
  std::vector<const Control*> order;
  std::vector<const Control*> windowed;
  order.push_back(&e.Image1);
  for (const kelvora::Image& picture : e.plainPictures) order.push_back(&picture);
  for (const Control* c : e.controls()) {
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

  // The cell buttons draw nothing until the pointer is over one, and nothing
  // can be clicked before the window is on the screen: at the start they are
  // made right after the first frame, which is the same without them.
  std::unordered_set<const Control*> comeLater;
  std::unordered_set<const Control*> plainPictures;
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    if (!painted_) comeLater.insert(e.flatButton(n));
    plainPictures.insert(e.cellPicture(n));
  }

  const PresentationTable table = presentations(e);
  stacking_.clear();
  unseen_.clear();
  for (const Control* c : order) {
    if (!isDrawn(*c, area, table)) continue;
    stacking_.push_back(c);
    const auto found = table.find(c);
    Presentation fallback;
    fallback.accessibleName = qs(c->name());
    fallback.font = arial(11);
    const Presentation& look = found == table.end() ? fallback : found->second;
    if (table_ && plainPictures.contains(c)) {
      // Right above the background, nothing between: drawn as part of it.
      const kelvora::Bounds& b = c->bounds();
      const QRect place = look.place.value_or(QRect(b.left, b.top, b.width, b.height));
      pictureParts_.emplace(c, table_->addPart(place.translated(-table_->pos()), look.picture,
                                               ControlView::seen(*c)));
    } else if (ControlView::seen(*c) && !comeLater.contains(c)) {
      createView(*c, look);
      if (c == &e.Image1) table_ = dynamic_cast<PictureView*>(&views_.at(c)->widget());
    } else {
      unseen_.emplace(c, Unseen{c, look});
    }
  }
  goldDimmed_.assign(kelvora::kNumbers, false);
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    // As the model stands: a resumed session's cell just taken back is dimmed.
    const bool takesNoClick = !e.flatButton(n)->visible();
    if (const auto part = pictureParts_.find(e.cellPicture(n)); part != pictureParts_.end()) {
      cellParts_.emplace(e.flatButton(n), part->second);
      table_->setPartDimmed(part->second, takesNoClick);
    }
    goldDimmed_[static_cast<size_t>(n)] = takesNoClick && !e.inputLocked();
    const auto gold = views_.find(e.actNumber(n));
    auto* picture = gold == views_.end() ? nullptr : dynamic_cast<PictureView*>(gold->second.get());
    if (picture) picture->setDimmed(goldDimmed_[static_cast<size_t>(n)]);
    goldPictures_.push_back(picture);
  }
}

bool TForm1::createWhenSeen(const Control& control) {
  const auto found = unseen_.find(&control);
  if (found == unseen_.end() || !ControlView::seen(control)) return false;
  const Unseen unseen = std::move(found->second);
  unseen_.erase(found);
  createView(*unseen.control, unseen.look);
  const auto made = views_.find(&control);
  if (made == views_.end()) return false;  // a kind the window does not draw
  QWidget& widget = made->second->widget();
  // Under the first widget made that lies above it, else under the window's
  // own parts, which lie above every view.
  const auto at = std::find(stacking_.begin(), stacking_.end(), &control);
  const auto above = std::find_if(at + 1, stacking_.end(),
                                  [this](const Control* c) { return views_.contains(c); });
  if (above != stacking_.end())
    widget.stackUnder(&views_.at(*above)->widget());
  else if (status_)
    widget.stackUnder(status_);
  const Engine& e = *engine_;
  for (int n = 0; n < kelvora::kNumbers; ++n) {
    if (&control == e.actNumber(n)) {
      auto* gold = dynamic_cast<PictureView*>(&widget);
      gold->setDimmed(goldDimmed_[static_cast<size_t>(n)]);
      goldPictures_[static_cast<size_t>(n)] = gold;
    }
  }
  return true;
}

void TForm1::createView(const Control& control, const Presentation& look) {
  std::unique_ptr<ControlView> view;
  switch (control.kind()) {
    case ControlKind::Label:
      view = std::make_unique<LabelView>(static_cast<const kelvora::Label&>(control), look, this);
      break;
    case ControlKind::Image:
      view = std::make_unique<PictureView>(static_cast<const kelvora::Image&>(control), *artwork_,
                                           look, this);
      break;
    case ControlKind::Shape:
      view = std::make_unique<ShapeView>(static_cast<const kelvora::Shape&>(control), look, this);
      break;
    case ControlKind::Gauge:
      view = std::make_unique<GaugeView>(static_cast<const kelvora::Gauge&>(control), look, this);
      break;
    case ControlKind::Button:
      view = std::make_unique<FlatButtonView>(static_cast<const kelvora::PushButton&>(control),
                                              *engine_, look, this);
      break;
    case ControlKind::ComboBox:
      view = std::make_unique<ComboBoxView>(static_cast<const kelvora::ComboBox&>(control),
                                            *engine_, look, this);
      break;
    case ControlKind::TrackBar:
      view = std::make_unique<TrackBarView>(static_cast<const kelvora::TrackBar&>(control),
                                            *engine_, look, this);
      break;
    case ControlKind::CheckBox:
      view = std::make_unique<CheckBoxView>(static_cast<const kelvora::CheckBox&>(control),
                                            *engine_, look, this);
      break;
    case ControlKind::SpinEdit:
      view = std::make_unique<SpinEditView>(static_cast<const kelvora::SpinEdit&>(control),
                                            *engine_, look, this);
      break;
    case ControlKind::Panel:
      view = std::make_unique<PanelView>(static_cast<const kelvora::Panel&>(control), look, this);
      break;
    case ControlKind::Bevel:
      view = std::make_unique<BevelView>(static_cast<const kelvora::Panel&>(control), look, this);
      break;
    default:
      return;
  }
  if (isWindowed(control.kind())) {
    view->widget().setPalette(settingsPalette(palette()));
    // Settings that take no typed text leave the number keys to the window.
    if (control.kind() != ControlKind::SpinEdit) view->widget().installEventFilter(this);
    // A change made by the keyboard gives the focus back to the table.
    view->onSettled = [this] { focusTable(); };
  }
  if (auto* box = dynamic_cast<ComboBoxView*>(view.get())) {
    box->onPassing = [this](const QString& shown, const QString& chosen) {
      if (shown != chosen)
        status_->showNote(
            QStringLiteral("Enter chooses \"%1\", Escape keeps \"%2\"").arg(shown, chosen));
    };
  }
  // Reset is reached with Tab too (a click leaves the focus where it is).
  if (&control == &engine_->Reset_Bets) view->widget().setFocusPolicy(Qt::TabFocus);
  views_.emplace(&control, std::move(view));
}

void TForm1::setTabCycle() {
  // Left to right, top to bottom: the menu's button in the header, the
  // table, the bet row (Init. Bet, Reset), the settings row, then the
  // sequential settings while they are shown; the settings in the order the
  // form makes them.
  const Engine& e = *engine_;
  std::vector<QWidget*> cycle = {menuButton_, tableFocus_};
  auto add = [&](const Control& control) {
    const auto view = views_.find(&control);
    if (view != views_.end()) cycle.push_back(&view->second->widget());  // else not seen yet
  };
  for (size_t i = 0; i < kelvora::kFormOrder.size(); ++i) {
    add(kelvora::kFormOrder[i]->control(e));
    if (i == 0) add(e.Reset_Bets);  // right of Init. Bet
  }
  for (size_t i = 1; i < cycle.size(); ++i) QWidget::setTabOrder(cycle[i - 1], cycle[i]);
}

void TForm1::controlChanged(const Control& control, kelvora::Property property) {
  if (rebuilding_) return;  // the views are made once the session is rebuilt
  const Engine& e = *engine_;
  if (const auto found = views_.find(&control); found != views_.end())
    found->second->refresh(property);
  else if (const auto part = pictureParts_.find(&control); part != pictureParts_.end())
    table_->setPartShown(part->second, ControlView::seen(control));
  else if (property == kelvora::Property::Visible)
    createWhenSeen(control);  // made as the control now stands
  if (&control == &e.Undo || &control == &e.Redo) {
    followUndoOffer();
    return;
  }
  if (property == kelvora::Property::Enabled && &control == &e.Betting_System)
    explainBettingSystem();
  if (property != kelvora::Property::Visible) return;

  if (const auto cell = cellParts_.find(&control); cell != cellParts_.end()) {
    table_->setPartDimmed(cell->second, !control.visible());
  } else if (&control == &e.Panel1) {
    for (const auto& [c, view] : views_)
      if (c->parent() == &e.Panel1) view->refresh(kelvora::Property::Visible);
    bool made = false;
    for (const Control* c : stacking_)
      if (c->parent() == &e.Panel1) made = createWhenSeen(*c) || made;
    if (made) {
      // The new settings join the Tab cycle; the focus stays where it is.
      QWidget* focused = focusWidget();
      setTabCycle();
      if (focused) focused->setFocus();
    }
    fitClientArea();
  }
}

void TForm1::followUndoOffer() {
  // Offered after every spin; while the lights run it waits, and says why.
  const kelvora::PushButton& undo = engine_->Undo;
  undoAction_->setEnabled(undo.visible() && undo.enabled());
  undoAction_->setToolTip(undoWaits() ? kWaitForTheLights
                                      : QStringLiteral("Take back the last spin"));
  const kelvora::PushButton& redo = engine_->Redo;
  redoAction_->setEnabled(redo.visible() && redo.enabled());
  redoAction_->setToolTip(QStringLiteral("Bring back the spin just taken back, as it was"));
}

bool TForm1::undoWaits() const {
  return engine_->Undo.visible() && !engine_->Undo.enabled();
}

bool TForm1::takeKey(const QKeyEvent& key) {
  // Ctrl+Z while the lights run: the undo's command waits, greyed, and its
  // key comes here instead.
  if (key.keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Z) && undoWaits()) {
    status_->showReason(kWaitForTheLights);
    return true;
  }
  // A field that takes typed text keeps the digits typed into it.
  return !takesText(QApplication::focusWidget()) && typed_->takeKey(key);
}

void TForm1::explainBettingSystem() {
  // Its tool tip shows while it is disabled, and says why in the one mode
  // that leaves it off.
  QWidget& box = views_.at(&engine_->Betting_System)->widget();
  if (bettingSystemTip_.isEmpty()) bettingSystemTip_ = box.toolTip();
  box.setToolTip(kelvora::gameRules(*engine_).turnsOff(&Engine::Betting_System)
                     ? kNoSystemInSequence
                     : bettingSystemTip_);
}

void TForm1::eventDone() {
  // One point a spin that stands: a spin taken back leaves the chart too.
  const auto spins = static_cast<size_t>(engine_->NumbersList.count());
  const bool spun = spins > chartPoints_.size();
  if (chartPoints_.size() != spins || tableEndSeen_) {
    if (chartPoints_.size() > spins) {
      undonePoint_ = chartPoints_.back();
      chartPoints_.resize(spins);
    }
    if (chartPoints_.size() < spins) {
      SessionChart::Point point{engine_->tally().netResult(), engine_->Balance_Amount};
      // A spin brought back by a redo keeps its mark.
      if (redoing_ && undonePoint_) point = *undonePoint_;
      chartPoints_.push_back(point);
    }
    // The end of a progression table, at the spin under way.
    if (tableEndSeen_ && !chartPoints_.empty()) chartPoints_.back().tableEnd = true;
    tableEndSeen_ = false;
    if (chart_ && !rebuilding_) chart_->refresh();
  }
  redoing_ = false;
  if (rebuilding_) return;
  // After a spin typed digits are a spin again, wherever the player had put
  // the focus before it.
  if (spun) focusTable();
  if (statistics_) statistics_->follow(engine_->NumbersList);
  status_->refresh(*engine_);
  storeSettings();
  const bool locked = engine_->inputLocked();
  // A run that Safe Level keeps dark draws no bet: its bar says so.
  if (const auto bar = views_.find(&engine_->ProgressBar); bar != views_.end())
    static_cast<GaugeView*>(bar->second.get())
        ->setNote(locked && heldBackMisses(*engine_) > 0
                      ? QStringLiteral("Held back by Safe Level: not a bet")
                      : QString());
  for (size_t n = 0; n < goldPictures_.size(); ++n) {
    goldDimmed_[n] = !locked && !engine_->FlatButton[n].visible();
    if (goldPictures_[n]) goldPictures_[n]->setDimmed(goldDimmed_[n]);
  }
  typed_->showWaiting(engine_->typedWaiting());
}

void TForm1::storeSettings() {
  if (!store_) return;
  if (const PlayerSettings now = PlayerSettings::of(*engine_); !(now == stored_)) {
    now.writeTo(*store_);
    stored_ = now;
    // Said once: every later change would be lost alike.
    if (!settingsLossTold_) {
      if (const QString why = PlayerSettings::whyNotKept(*store_); !why.isEmpty()) {
        status_->showReason(QStringLiteral("Settings cannot be kept: %1").arg(why));
        settingsLossTold_ = true;
      }
    }
  }
}

void TForm1::fitClientArea() {
  // The visible area is where the hidden marker label lies.
  const kelvora::Bounds& corner = engine_->Label24.bounds();
  int height = corner.top;
  if (engine_->Panel1.visible()) height += engine_->Panel1.bounds().height + kPanelMargin;
  setFixedSize(corner.left, height);
}

void TForm1::errorReported(const std::string& message, kelvora::ErrorKind kind) {
  if (kind == kelvora::ErrorKind::TableEnd) tableEndSeen_ = true;  // marked on the chart
  // A rebuilt session's errors were shown when they happened.
  if (rebuilding_) return;
  if (savingLog_) logFailed_ = true;
  // Shown once the event that failed has unwound and the engine has unlocked
  // the window; errors that come meanwhile wait for the box before. The end
  // of a progression table is no fault of the program: it is told in plain
  // words, with what the engine did about it.
  const bool tableEnd = kind == kelvora::ErrorKind::TableEnd;
  pendingErrors_.push_back({tableEnd ? kTableEndText : qs(message), tableEnd});
  if (pendingErrors_.size() == 1)
    QMetaObject::invokeMethod(this, &TForm1::showPendingErrors, Qt::QueuedConnection);
}

void TForm1::showPendingErrors() {
  while (!pendingErrors_.empty()) {
    const PendingError& error = pendingErrors_.front();
    QMessageBox box(error.tableEnd ? QMessageBox::Warning : QMessageBox::Critical,
                    QStringLiteral("Kelvora"), error.text, QMessageBox::Ok, this);
    box.exec();
    pendingErrors_.pop_front();
  }
}

void TForm1::undoLastSpin() {
  if (undoWaits()) {
    status_->showReason(kWaitForTheLights);
    return;
  }
  engine_->userClick(engine_->Undo);
}

void TForm1::redoLastSpin() {
  engine_->userClick(engine_->Redo);
}

bool TForm1::saveNumbersLog() {
  savingLog_ = true;
  logChosen_ = false;
  logFailed_ = false;
  const bool clicked = engine_->userClick(engine_->SpeedButton2);
  savingLog_ = false;
  const bool saved = clicked && logChosen_ && !logFailed_;
  if (saved) {
    const int spins = engine_->NumbersList.count();
    const QString file = QFileInfo(qs(engine_->SaveDialog1.fileName)).fileName();
    status_->showNote(spins == 1 ? QStringLiteral("Saved 1 spin to %1").arg(file)
                                 : QStringLiteral("Saved %1 spins to %2").arg(spins).arg(file));
  }
  return saved;
}

void TForm1::startNewSession() {
  // Not from inside a save, whose dialog runs within an event of the engine.
  if (savingLog_) return;
  if (readyForNewSession()) startOver();
}

bool TForm1::readyForNewSession() {
  const int spins = engine_->NumbersList.count();
  if (spins == 0) return true;
  QMessageBox ask(QMessageBox::Question, QStringLiteral("New session"),
                  QStringLiteral("Start a new session? The %1 spins entered so far and the "
                                 "bets on them will be forgotten.\n\nSave the numbers log "
                                 "first?")
                      .arg(spins),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  ask.setObjectName(QStringLiteral("NewSessionQuestion"));
  ask.button(QMessageBox::Save)->setText(QStringLiteral("Save the log\u2026"));
  ask.button(QMessageBox::Discard)->setText(QStringLiteral("Start over"));
  ask.setDefaultButton(QMessageBox::Save);
  ask.setEscapeButton(QMessageBox::Cancel);
  const int answer = ask.exec();
  if (answer == QMessageBox::Cancel) return false;
  return answer != QMessageBox::Save || saveNumbersLog();
}

void TForm1::startOver() {
  const PlayerSettings settings = PlayerSettings::of(*engine_);
  endJournal();
  typed_->clear();
  makeEngine();
  if (clock_->onVirtual()) clock_->useLive();
  openJournal();
  showEngine();
  settings.applyTo(*engine_, *engine_);
  status_->refresh(*engine_);
}

void TForm1::makeEngine() {
  cellParts_.clear();
  pictureParts_.clear();
  table_ = nullptr;
  goldPictures_.clear();
  views_.clear();
  stacking_.clear();
  unseen_.clear();
  // The old engine goes first, so that its timers leave the scheduler.
  engine_.reset();
  engine_ = std::make_unique<Engine>(*clock_, static_cast<EngineHost&>(*this),
                                     kelvora::ChangeReports::On);
  engine_->setStatusRefresh(kelvora::StatusRefresh::AfterEachEvent);
  engine_->setFileOutput(std::make_unique<JournaledSave>(*this));
  chartPoints_.clear();
  undonePoint_.reset();
  tableEndSeen_ = redoing_ = false;
  if (chart_) chart_->refresh();
  if (statistics_) statistics_->follow(engine_->NumbersList);
}

void TForm1::showEngine() {
  createViews();
  // Above the new views, as they were above the old ones.
  raiseOwnParts();
  setTabCycle();
  tableFocus_->setFocus();
  followUndoOffer();
  fitClientArea();
  status_->refresh(*engine_);
  typed_->showWaiting(engine_->typedWaiting());
}

std::string TForm1::journalPath() const {
  return journal_ && !journal_->failed() ? journal_->path() : std::string();
}

void TForm1::notice(const QString& text) {
  if (noticeShower_) {
    noticeShower_(text);
    return;
  }
  // Once the window is up and the event under way has unwound.
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvora"), text, QMessageBox::Ok,
                        this);
        box.setObjectName(QStringLiteral("JournalNotice"));
        box.exec();
      },
      Qt::QueuedConnection);
}

void TForm1::keep(const session::JournalLine& line) {
  if (!journal_ || journal_->failed()) return;
  using Flush = session::JournalWriter::Flush;
  if (!journal_->append(line, holdFlushes_ ? Flush::Later : Flush::Now)) journalLost();
}

void TForm1::flushJournal() {
  if (!journal_ || journal_->failed()) return;
  if (!journal_->flush()) journalLost();
}

void TForm1::journalLost() {
  notice(QStringLiteral("This session is no longer being kept: a crash or a close from now on "
                        "would lose what follows.\n\nThe journal %1")
             .arg(qs(journal_->error())));
}

void TForm1::inputTaken(const kelvora::UserInput& input, int64_t nowMs) {
  keep(session::inputLine(input, nowMs));
  redoing_ = input.control == &engine_->Redo;
}

void TForm1::tickTaken(const kelvora::Timer& timer, int64_t nowMs) {
  keep(session::tickLine(timer, nowMs));
}

void TForm1::openJournal() {
  journal_.reset();
  if (!journaling_) return;
  const std::string folder = session::sessionsFolder();
  try {
    using Flush = session::JournalWriter::Flush;
    journal_ = session::JournalWriter::create(folder, clock_->nowMs(),
                                              holdFlushes_ ? Flush::Later : Flush::Now);
  } catch (const std::exception& error) {
    notice(QStringLiteral("This session is not being kept: a crash or a close would lose it "
                          "(the numbers log can still be saved with Ctrl+S).\n\nKelvora %1")
               .arg(qs(error.what())));
    return;
  }
  if (!journal_->warning().empty())
    notice(QStringLiteral("Kelvora: %1.").arg(qs(journal_->warning())));
  session::pruneJournals(folder, session::kJournalsKept, journal_->path());
}

void TForm1::endJournal() {
  if (!journal_) return;
  session::JournalLine line;
  line.ms = clock_->nowMs();
  line.kind = session::LineKind::End;
  keep(line);
  flushJournal();  // so that the ended session is not offered again
  journal_.reset();
}

void TForm1::beginSession() {
  journaling_ = true;
  const QScopedValueRollback hold(holdFlushes_, true);
  const std::vector<std::string> journals = session::journalsIn(session::sessionsFolder());
  journalsFound_ = !journals.empty();
  // The newest session with a spin; sessions left with none (the window
  // opened and closed) are passed over.
  for (auto it = journals.rbegin(); it != journals.rend(); ++it) {
    // Only a regular file can be a journal: anything else named like one is
    // passed over without being opened.
    if (const std::optional<std::string> why = session::notAJournalFile(*it)) {
      notice(QStringLiteral("Kelvora passed over %1 in the journal folder: %2. It is left as it "
                            "is.")
                 .arg(qs(*it), qs(*why)));
      continue;
    }
    // Another window's session under way is its own.
    if (session::journalInUse(*it)) continue;
    std::string why;
    const std::optional<std::string> text = session::readWholeFile(*it, why);
    if (!text) {
      notice(QStringLiteral("The last session cannot be resumed: its journal %1 cannot be read "
                            "(%2). It is left as it is.")
                 .arg(qs(*it), qs(why)));
      break;
    }
    const session::Journal journal = session::readJournal(*text);
    if (!journal.problem.empty()) {
      notice(QStringLiteral("The last session cannot be resumed: its journal %1 does not read "
                            "(%2). It is left as it is.")
                 .arg(qs(*it), qs(journal.problem)));
      break;
    }
    if (journal.ended()) break;
    const bool spun =
        std::any_of(journal.lines.begin(), journal.lines.end(),
                    [](const session::JournalLine& l) { return l.spunNumber() >= 0; });
    if (!spun) continue;
    if (offerResume(*it, journal)) return;
    break;
  }
  openJournal();
}

bool TForm1::offerResume(const std::string& path, const session::Journal& journal) {
  // Played on virtual time into a fresh engine with no views.
  typed_->clear();
  clock_->useVirtual(journal.startMs);
  makeEngine();
  rebuilding_ = true;
  std::string problem;
  {
    session::JournalPlayer player(*engine_, clock_->virtualClock(), journal.lines);
    player_ = &player;
    while (!player.atEnd() && player.playNext()) {
    }
    problem = player.problem();
    player_ = nullptr;
  }
  engine_->setFileOutput(std::make_unique<JournaledSave>(*this));
  rebuilding_ = false;
  const int spins = engine_->NumbersList.count();

  const QString when = QDateTime::fromMSecsSinceEpoch(journal.startMs)
                           .toLocalTime()
                           .toString(QStringLiteral("d MMMM yyyy, HH:mm"));
  // The old journal goes on, whether the session is resumed or ended (a
  // save of its numbers log before the end is kept in it), unless it is not
  // one to write to.
  std::string reopenError;
  if (problem.empty()) {
    try {
      journal_ = session::JournalWriter::reopen(path, journal.wholeBytes);
    } catch (const std::exception& error) {
      reopenError = error.what();
    }
  }
  bool resume = false;
  if (!problem.empty()) {
    notice(QStringLiteral("The session of %1 cannot be resumed: its journal %2 does not fit this "
                          "program (%3). It is left as it is.")
               .arg(when, qs(path), qs(problem)));
  } else if (spins > 0) {
    const QString question =
        QStringLiteral("Resume the session of %1 (%2 spins)?").arg(when).arg(spins);
    // "New session" asks, as the menu's does, whether to save the log first;
    // a cancel there comes back to the question.
    do {
      if (resumeAnswer_) {
        resume = resumeAnswer_(question);
      } else {
        QMessageBox ask(QMessageBox::Question, title(), question, QMessageBox::NoButton, this);
        ask.setObjectName(QStringLiteral("ResumeQuestion"));
        QPushButton* yes = ask.addButton(QStringLiteral("Resume"), QMessageBox::AcceptRole);
        ask.addButton(QStringLiteral("New session"), QMessageBox::RejectRole);
        ask.setDefaultButton(yes);
        ask.exec();
        resume = ask.clickedButton() == yes;
      }
    } while (!resume && !readyForNewSession());
  }

  if (!resume) {
    // The old session ends (so it is not offered again); the new one starts
    // as "New session" does, keeping the settings of the old one.
    startOver();
    return true;
  }

  if (!reopenError.empty())
    notice(QStringLiteral("This session is not being kept: a crash or a close would lose it "
                          "from here on.\n\nKelvora %1")
               .arg(qs(reopenError)));
  else if (journal_ && !journal_->warning().empty())
    notice(QStringLiteral("Kelvora: %1.").arg(qs(journal_->warning())));
  // A lighting run under way when the session stopped ends as it would have,
  // its ticks kept in the journal; the views wait for its end.
  rebuilding_ = true;
  session::runToRest(clock_->virtualClock());
  rebuilding_ = false;
  clock_->useLive();
  showEngine();
  resumed_ = true;
  return true;
}

void TForm1::showSessionChart() {
  if (!chart_) {
    chart_ = new SessionChart(this);
    chart_->setPoints(&chartPoints_);
  }
  chart_->show();
  chart_->raise();
}

void TForm1::showStatistics() {
  if (!statistics_) statistics_ = new StatisticsWindow(this);
  statistics_->follow(engine_->NumbersList);
  statistics_->show();
  statistics_->raise();
}

void TForm1::resetSettings() {
  // The settings take no change while the lights run.
  if (engine_->inputLocked()) {
    status_->showReason(kWaitForTheLights);
    return;
  }
  PlayerSettings().applyTo(*engine_, *engine_);
}

void TForm1::setAlwaysOnTop(bool onTop) {
  onTopAction_->setChecked(onTop);
  // Written only when it changes: each write is a file flushed to the disk,
  // and the start sets what it read.
  if (store_ && store_->value(kOnTopKey, true).toBool() != onTop)
    store_->setValue(kOnTopKey, onTop);
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) show();  // a change of the flags hides the window
}

void TForm1::keepSettingsIn(std::unique_ptr<QSettings> store) {
  const QScopedValueRollback hold(holdFlushes_, true);
  const PlayerSettings wanted = PlayerSettings::readFrom(*store);
  // As the player's own changes, so a session's journal keeps them; a
  // resumed session keeps the settings it had.
  if (!resumed_) wanted.applyTo(*engine_, *engine_);
  stored_ = wanted;
  saveFolder_ = store->value(QStringLiteral("window/saveFolder")).toString();
  const QVariant place = store->value(QStringLiteral("window/position"));
  const bool onTop = store->value(kOnTopKey, true).toBool();  // on top unless told
  // A first start (nothing remembered, no session kept before) says how to begin.
  if (!resumed_ && !journalsFound_ && store->allKeys().isEmpty())
    status_->showHint(
        QStringLiteral("Click the number that fell, or type it and press Enter "
                       "\u00b7 F1 help"));
  store_ = std::move(store);
  storeSettings();  // what the controls refused is stored as it is
  setAlwaysOnTop(onTop);
  // Only onto a screen that is still there.
  if (place.isValid() && QGuiApplication::screenAt(place.toPoint() + kTitleGrip))
    move(place.toPoint());
}

void TForm1::paintEvent(QPaintEvent*) {
  // The carbon weave of the background picture goes on where the picture
  // ends (below it, under the sequential settings): one 24 px repeat of it,
  // from a corner of the picture that nothing else covers, tiled from the
  // window's corner as the picture tiles it.
  if (carbon_.isNull())
    carbon_ = artwork_->picture(QStringLiteral("background")).copy(0, 216, 24, 24);
  QPainter painter(this);
  painter.drawTiledPixmap(rect(), carbon_);
  // The frame is flushed to the screen as soon as it is painted, before the
  // event loop turns again.
  if (!painted_) {
    painted_ = true;
    QMetaObject::invokeMethod(this, &TForm1::afterFirstFrame, Qt::QueuedConnection);
  }
}

void TForm1::afterFirstFrame() {
  for (int n = 0; n < kelvora::kNumbers; ++n) createWhenSeen(*engine_->flatButton(n));
  flushJournal();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (store_) store_->setValue(QStringLiteral("window/position"), pos());
  QWidget::closeEvent(event);
}

void TForm1::showAbout() {
  QMessageBox box(
      QMessageBox::NoIcon, QStringLiteral("About Kelvora"),
      guide() + "\n\n" + QString::fromStdString(kelvora::session::legalNotice()).trimmed(),
      QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("About"));
  box.setTextFormat(Qt::PlainText);
  // The wheel of the logo, from the header of the background.
  box.setIconPixmap(artwork_->picture(QStringLiteral("background")).copy(8, 8, 28, 28));
  box.exec();
}

TypedNumber::Outcome TForm1::enterTyped(int number) {
  if (number >= kelvora::kNumbers) {
    status_->showReason(QStringLiteral("No number %1 on the wheel").arg(number));
    return TypedNumber::Outcome::NoSuchNumber;
  }
  // While the lights run the number waits its turn in the engine, which
  // journals it before it is shown as waiting.
  switch (engine_->userTypeNumber(number)) {
    case kelvora::TypedEntry::Entered:
      return TypedNumber::Outcome::Entered;
    case kelvora::TypedEntry::Waits:
      status_->showReason(QStringLiteral("%1 waits for the lights to finish").arg(number));
      return TypedNumber::Outcome::Waits;
    case kelvora::TypedEntry::Refused:
      break;
  }
  tellWhyNoClick(number);
  return TypedNumber::Outcome::CellTakesNoClick;
}

void TForm1::tellWhyNoClick(int number) {
  // Cells are hidden while the lights run, and after an undo the undone
  // number's cell until the next run.
  if (!engine_->inputLocked())
    status_->showReason(QStringLiteral("%1 was taken back: enter the right number").arg(number));
  else if (heldBackMisses(*engine_) > 0)  // nothing is lit: no lights to wait for
    status_->showReason(QStringLiteral("Wait for the draw to finish: Safe Level holds it back"));
  else
    status_->showReason(kWaitForTheLights);
}

void TForm1::mousePressEvent(QMouseEvent* event) {
  // A hidden cell's button takes no click, and the pictures beneath let it
  // fall through: a click that reaches the window over a cell was refused.
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    for (int n = 0; n < kelvora::kNumbers; ++n) {
      const kelvora::PushButton& cell = *engine_->flatButton(n);
      const kelvora::Bounds& b = cell.bounds();
      if (!cell.visible() && QRect(b.left, b.top, b.width, b.height).contains(at)) {
        tellWhyNoClick(n);
        break;
      }
    }
  }
  QWidget::mousePressEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Keys come here from the form itself or from a child that left them.
  if (takeKey(*event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A drop-down list would take a digit as the start of an item's name.
  if (event->type() == QEvent::KeyPress && takeKey(*static_cast<QKeyEvent*>(event))) return true;
  return QWidget::eventFilter(watched, event);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  // From the Menu key: where Shift+F10 opens it.
  if (event->reason() == QContextMenuEvent::Keyboard)
    showMenuBelowButton();
  else
    menu_->exec(event->globalPos());
}

QString TForm1::saveFolder() const {
  // The first of them that is there, by its whole path: a folder that is not
  // would leave the dialog's name relative to wherever the program started.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  for (const QString& folder : {saveFolder_, documents}) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return QFileInfo(folder).absoluteFilePath();
  }
  return QDir::homePath();
}

std::optional<std::string> TForm1::chooseSaveFile(kelvora::SaveDialog& dialog) {
  if (player_) return player_->answerSaveDialog();
  // The first save of a session is offered in the last folder saved to,
  // under a name that tells when; later ones under the name chosen, in its
  // folder while that is there. The engine's dialog keeps only what is chosen.
  kelvora::SaveDialog offer = dialog;
  const QFileInfo last(qs(dialog.fileName));
  const bool lastFolderThere = !dialog.fileName.empty() && last.absoluteDir().exists();
  const QString folder = lastFolderThere ? last.absolutePath() : saveFolder();
  const QString name =
      dialog.fileName.empty() ? suggestedLogName(scheduler_.nowMs()) : last.fileName();
  offer.fileName = QDir(folder).filePath(name).toStdString();
  const std::optional<std::string> chosen =
      fileChooser_ ? fileChooser_(offer) : showSaveDialog(offer);
  const bool taken = chosen && !chosen->empty();
  if (taken) {
    saveFolder_ = QFileInfo(qs(*chosen)).absolutePath();
    if (store_) store_->setValue(QStringLiteral("window/saveFolder"), saveFolder_);
  }
  if (savingLog_) logChosen_ = taken;
  // The answer is kept before the save it starts.
  session::JournalLine line;
  line.ms = clock_->nowMs();
  line.kind = session::LineKind::Chose;
  line.text = chosen.value_or(std::string());
  keep(line);
  return chosen;
}

std::optional<std::string> TForm1::showSaveDialog(kelvora::SaveDialog& dialog) {
  // The model's filter is "description|pattern|description|pattern...".
  QStringList filters;
  const QStringList parts = qs(dialog.filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));

  // A file that is there is replaced only once the player says so, as
  // desktop programs ask.
  QFileDialog chooser(this);
  chooser.setObjectName(qs(dialog.name));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setNameFilters(filters);
  chooser.setDefaultSuffix(qs(dialog.defaultExt));
  chooser.setOption(QFileDialog::HideNameFilterDetails);
  const QFileInfo offered(qs(dialog.fileName));
  chooser.setDirectory(offered.absolutePath());
  chooser.selectFile(offered.fileName());
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = chooser.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front().toStdString();
}
