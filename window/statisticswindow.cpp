// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statisticswindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/pockets.h"
#include "stats/words.h"
#include "window/presentation.h"

namespace {

namespace stats = kelvora::stats;

const QColor kBackground(16, 16, 16);
const QColor kText(220, 220, 220);
const QColor kQuiet(150, 150, 150);
const QColor kNeutral(58, 58, 58);  // as many hits as a fair wheel gives
const QColor kHot(200, 62, 40);     // 3 standard deviations above, or more
const QColor kCold(42, 96, 200);    // 3 below, or more
const QColor kRed(180, 24, 24);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kDiffers(240, 140, 90);  // the verdict's colours
const QColor kChance(150, 215, 150);
// What a window manager's title bar and borders take, about.
const QSize kFrameAllowance(16, 40);

// How far a count is from expected, as a colour: grey at none, to red above
// and blue below, full at 3 standard deviations.
QColor heat(double z) {
  // A z may be NaN, and the guard must come first: NaN would pass through min and reach lround,
  // whose result for it is unspecified.
  if (std::isnan(z)) return kNeutral;
  // The share of the way from neutral to the far colour. A z of 1.5 gives t = 0.5, so red goes
  // from 58 to 129, green from 58 to 60 and blue from 58 to 49. A z of -6 is held at 1 and shows
  // kCold itself.
  const double t = std::min(std::abs(z) / 3, 1.0);
  const QColor& far = z > 0 ? kHot : kCold;
  auto mix = [t](int from, int to) {
    return static_cast<int>(std::lround(from + (to - from) * t));
  };
  return QColor(mix(kNeutral.red(), far.red()), mix(kNeutral.green(), far.green()),
                mix(kNeutral.blue(), far.blue()));
}

QColor pocketColour(int number) {
  // Zero is settled before isRed is asked, since its yes or no leaves room for only red and black.
  if (number == 0) return kGreen;
  return kelvora::isRed(number) ? kRed : kBlack;
}

QString text(std::string_view s) {
  // The length is passed along because a string_view need not end in a null character.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The same in a rich text: "< 0.0001" stays a p-value.
QString rich(std::string_view s) {
  // Without the escaping, the "<" of such a value could be read as the start of a tag and swallow
  // text.
  return text(s).toHtmlEscaped();
}

QString zValue(double z) {
  return text(stats::zValue(z));
}

// A count grouped by thousands, as the verdict writes it: "21,964".
QString count(int64_t n) {
  return text(stats::grouped(n));
}

// What a number's cell tells when the pointer rests on it.
QString numberTip(const stats::Figures& figures, int n) {
  const stats::NumberFigures& f = figures.numbers[static_cast<size_t>(n)];
  // Each arg() fills the lowest-numbered place still open, so the calls must keep the order of the
  // places in the text.
  return QStringLiteral("%1: %2 hits, %3 expected, z %4\n%5 spins since last seen, longest gap %6")
      .arg(n)
      .arg(count(f.hits))
      .arg(text(stats::decimal(f.expected, 1)))
      .arg(zValue(f.z))
      .arg(count(f.sinceSeen))
      .arg(count(f.longestGap));
}

// A cell: its heat, a band of the pocket's colour along its top, the number
// and, on the board, its hits.
void drawCell(QPainter& p, const QRectF& cell, const stats::Figures& figures, int n,
              bool showHits) {
  const stats::NumberFigures& f = figures.numbers[static_cast<size_t>(n)];
  // One pixel is left free on each side, so neighbouring cells stand two pixels apart with the
  // page showing between them.
  const QRectF face = cell.adjusted(1, 1, -1, -1);
  p.fillRect(face, heat(f.z));
  // The floor of 3 matters on the wheel strip: a cell 30 high has a face of 28, and a twelfth of
  // that would be just over 2 pixels.
  const double band = std::max(3.0, face.height() / 12);
  p.fillRect(QRectF(face.left(), face.top(), face.width(), band), pocketColour(n));
  const QRectF inside = face.adjusted(0, band, 0, 0);
  // The tighter of height and width decides the type size. On a board of 420 by 150 a number's
  // face is about 30 by 48 and its band 4: the height would allow 44 / 2.6 = 16.9, the width only
  // about 13.8, so the number is drawn at 13 and its hits at the floor of 8.
  const double size = std::min(inside.height() / (showHits ? 2.6 : 1.8), inside.width() / 2.2);
  p.setFont(arial(std::max(8, static_cast<int>(size)), true));
  p.setPen(Qt::white);
  // With hits to show, the number is centred in the upper two thirds of the cell and the hits
  // start just above the last third; without them it has the whole cell under the band.
  p.drawText(showHits ? inside.adjusted(0, 0, 0, -inside.height() / 3) : inside, Qt::AlignCenter,
             QString::number(n));
  if (!showHits) return;
  p.setFont(arial(std::max(8, static_cast<int>(size * 0.55))));
  p.setPen(kText);
  p.drawText(inside.adjusted(0, inside.height() * 2 / 3 - 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
             count(f.hits));
}

// The numbers as the table lays them out: zero on the left, then twelve
// columns of three, 1 at the bottom of the first.
class BoardView : public QWidget {
 public:
  // The view keeps a reference, not a copy: the figures must outlive it, and once they are
  // refilled in place an update() is enough to draw the new ones.
  BoardView(const stats::Figures& figures, QWidget* parent) : QWidget(parent), figures_(figures) {
    setObjectName(QStringLiteral("StatisticsBoard"));
    setAccessibleName(QStringLiteral("The numbers as on the table"));
    setMinimumSize(420, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int n = 0; n < stats::kPockets; ++n) drawCell(p, cellOf(n), figures_, n, true);
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      const auto* help = static_cast<QHelpEvent*>(e);
      // The tip finds its number through the same cellOf that painting uses, so the two agree at
      // every size of the window. On an edge shared by two cells the lower number wins.
      for (int n = 0; n < stats::kPockets; ++n) {
        if (!cellOf(n).contains(help->pos())) continue;
        QToolTip::showText(help->globalPos(), numberTip(figures_, n), this);
        return true;
      }
      // Reached when no cell lies under the pointer; a tip left from another cell is taken down.
      QToolTip::hideText();
      return true;
    }
    return QWidget::event(e);
  }

 private:
  QRectF cellOf(int n) const {
    // Thirteen columns: one for zero, as high as all three rows, and twelve for the rest. Dividing
    // as doubles spreads the leftover pixels over the cells instead of leaving a strip at the
    // edge.
    const double w = width() / 13.0;
    const double h = height() / 3.0;
    if (n == 0) return {0, 0, w, 3 * h};
    // Integer division picks the column and the remainder the row, counted from the bottom. For 5,
    // 4 / 3 = 1 gives the column at 2w and 4 % 3 = 1 the middle row; 36 gives the column at 12w
    // and the top row.
    return {w * (1 + (n - 1) / 3), h * (2 - (n - 1) % 3), w, h};
  }
  const stats::Figures& figures_;
};

// The pockets in their order round the wheel, from 22 so that each sector
// lies in one stretch or two (Voisins du zéro, Orphelins, Tiers du cylindre,
// Orphelins), each marked below, and Jeu zéro above.
class WheelView : public QWidget {
 public:
  WheelView(const stats::Figures& figures, QWidget* parent) : QWidget(parent), figures_(figures) {
    setObjectName(QStringLiteral("StatisticsWheel"));
    setAccessibleName(QStringLiteral("The numbers in wheel order"));
    // Room for the marks on both sides of the strip: above, a label 16 high and a line at 18;
    // below, a line at 52 and a label from 54 to 70, within the 72 in all.
    setFixedHeight(kTop + kCell + 22);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int at = 0; at < stats::kPockets; ++at)
      drawCell(p, QRectF(at * pocketWidth(), kTop, pocketWidth(), kCell), figures_, pocketAt(at),
               false);
    // Jeu zéro lies within Voisins du zéro, so on the same side their lines and labels would run
    // over each other.
    mark(p, stats::GroupId::JeuZero, true);
    for (stats::GroupId sector : {stats::GroupId::VoisinsDuZero, stats::GroupId::TiersDuCylindre,
                                  stats::GroupId::Orphelins})
      mark(p, sector, false);
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      const auto* help = static_cast<QHelpEvent*>(e);
      // The reverse of the painting, where a pocket starts at its place times pocketWidth(): with
      // pockets 20 wide, x = 45 falls in place 2. The height is not looked at, so the tip also
      // comes up over the marks above and below.
      const int at = static_cast<int>(help->pos().x() / pocketWidth());
      if (at >= 0 && at < stats::kPockets)
        QToolTip::showText(help->globalPos(), numberTip(figures_, pocketAt(at)), this);
      return true;
    }
    return QWidget::event(e);
  }

 private:
  static constexpr double kTop = 20;
  static constexpr double kCell = 30;

  static int pocketAt(int at) {
    // Turns a place on the strip into a pocket. The start is looked up once and kept, and the
    // modulo carries the strip past the end of the order: were 22 at index 28, place 9 would read
    // index (28 + 9) % 37 = 0.
    static const int first =
        static_cast<int>(std::find(stats::kWheelOrder.begin(), stats::kWheelOrder.end(), 22) -
                         stats::kWheelOrder.begin());
    return stats::kWheelOrder[static_cast<size_t>((first + at) % stats::kPockets)];
  }
  double pocketWidth() const { return width() / static_cast<double>(stats::kPockets); }

  // Each stretch of the sector's pockets: a line along it, above or below
  // the strip, and the sector's name, hits and z beside the line.
  void mark(QPainter& p, stats::GroupId id, bool above) {
    const stats::PocketSet pockets = stats::group(id).pockets;
    // These are the figures of the whole sector. A sector in two stretches shows the same hits and
    // z at both, not a share at each.
    const stats::Count& c = figures_.groups[static_cast<size_t>(id)];
    const double w = pocketWidth();
    for (int at = 0; at < stats::kPockets;) {
      // A place outside the sector is stepped over; the first one inside opens a stretch, and end
      // then runs to one past its last pocket.
      if (!stats::holds(pockets, pocketAt(at))) {
        ++at;
        continue;
      }
      int end = at;
      while (end < stats::kPockets && stats::holds(pockets, pocketAt(end))) ++end;
      const double line = above ? kTop - 2 : kTop + kCell + 2;
      p.setPen(QPen(heat(c.z).lighter(160), 2));
      // Two pixels are kept free at each end, so the lines of sectors that meet stay apart.
      p.drawLine(QPointF(at * w + 2, line), QPointF(end * w - 2, line));
      const QRectF label(at * w + 2, above ? 0 : line + 2, (end - at) * w - 4, 16);
      const QString name = text(stats::group(id).name);
      const QString full = QStringLiteral("%1  %2  z %3").arg(name, count(c.hits), zValue(c.z));
      p.setFont(arial(11));
      p.setPen(kText);
      // Hits and z are shown only where the stretch has room for them; otherwise the name stands
      // alone, and is itself cut with an ellipsis if still too long. The font must be set before
      // this, as the painter's metrics follow its current font.
      const QString shown = p.fontMetrics().horizontalAdvance(full) <= label.width() ? full : name;
      p.drawText(
          label, Qt::AlignCenter | Qt::TextSingleLine,
          p.fontMetrics().elidedText(shown, Qt::ElideRight, static_cast<int>(label.width())));
      // Go on after the stretch. It holds at least the place just tested, so the loop always moves
      // forward.
      at = end;
    }
  }
  const stats::Figures& figures_;
};

// The parent owns the label. The format is fixed as rich text so that Qt need not guess it from
// the content.
QLabel* panel(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::RichText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFont(arial(12));
  label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return label;
}

QString cell(const QString& content, bool right = false) {
  // The content goes in as markup, which lets zCell and the bold cells pass tags; plain text that
  // may hold "<" or "&" has to go through rich() first. Both places are filled in one pass, so a
  // percent sign in the content is not taken for a place.
  return QStringLiteral("<td style=\"padding: 0 6px\"%1>%2</td>")
      .arg(right ? QStringLiteral(" align=\"right\"") : QString(), content);
}

QString heading(const QString& title) {
  return QStringLiteral("<b>%1</b>").arg(title);
}

// A z with the colour of its heat, brightened to be read as text.
QString zCell(double z) {
  // A z nearer to 0 than 0.5 keeps the plain text colour, as does NaN: its heat would hardly
  // differ from grey. From 0.5 on, a sixth of the way to full colour, the tint shows.
  const QColor colour = std::isnan(z) || std::abs(z) < 0.5 ? kText : heat(z).lighter(170);
  return cell(QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(), zValue(z)),
              true);
}

QString groupsText(const stats::Figures& figures) {
  QString html = heading(QStringLiteral("Groups and sectors")) + QStringLiteral("<table>") +
                 QStringLiteral("<tr>") + cell(QString()) + cell(QStringLiteral("hits"), true) +
                 cell(QStringLiteral("expected"), true) + cell(QStringLiteral("z"), true) +
                 QStringLiteral("</tr>");
  for (const stats::Group& group : stats::kGroups) {
    // The id is the index into the figures, while the order of kGroups sets only the order of the
    // rows. The runs and the tests below are looked up the same way.
    const stats::Count& c = figures.groups[static_cast<size_t>(group.id)];
    html += QStringLiteral("<tr>") + cell(rich(group.name)) + cell(count(c.hits), true) +
            cell(rich(stats::decimal(c.expected, 1)), true) + zCell(c.z) + QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table>");
}

// A side in the runs' table: "red", or "1st" beside "Dozens".
QString sideName(const stats::Division& division, int side) {
  static constexpr std::string_view kThirds[] = {"1st", "2nd", "3rd"};
  // With three sides the row's first cell already names the division, so an ordinal is enough. The
  // side must be 0 or more here: it indexes an array unchecked.
  if (division.sideCount == 3) return text(kThirds[side]);
  return rich(stats::group(division.sides[static_cast<size_t>(side)]).word);
}

QString runsText(const stats::Figures& figures) {
  QString html = heading(QStringLiteral("Runs")) + QStringLiteral("<table><tr>") + cell(QString()) +
                 cell(QStringLiteral("longest")) + cell(QStringLiteral("now")) +
                 QStringLiteral("</tr>");
  for (const stats::Division& division : stats::kDivisions) {
    const stats::DivisionRuns& runs = figures.runs[static_cast<size_t>(division.id)];
    QString longest;
    // Builds a list such as "red 7, black 5", with the comma put before every side but the first.
    for (int side = 0; side < division.sideCount; ++side)
      longest += (side ? QStringLiteral(", ") : QString()) + sideName(division, side) +
                 QStringLiteral(" ") + QString::number(runs.longest[static_cast<size_t>(side)]);
    // A negative side means that no run is under way. It must be sorted out before sideName, which
    // would use it as an index.
    const QString now = runs.current.side < 0
                            ? QStringLiteral("none")
                            : sideName(division, runs.current.side) + QStringLiteral(" ") +
                                  QString::number(runs.current.length);
    html += QStringLiteral("<tr>") + cell(rich(division.name)) + cell(longest) + cell(now) +
            QStringLiteral("</tr>");
  }
  html +=
      QStringLiteral("</table><p style=\"color:%1\">Zero ends every run.</p>").arg(kQuiet.name());

  html += heading(QStringLiteral("Sleepers"));
  // Before the first spin no number sleeps: a list of them all at 0 would
  // say each had just come.
  if (figures.spins == 0)
    return html + QStringLiteral("<p style=\"color:%1\">None: no spins.</p>").arg(kQuiet.name());
  html += QStringLiteral("<table><tr>") + cell(QString()) +
          cell(QStringLiteral("spins since seen"), true) +
          cell(QStringLiteral("longest gap"), true) + QStringLiteral("</tr>");
  const std::array<int, stats::kPockets> order = stats::sleepers(figures);
  // Only the first eight of the 37 are listed, in the order sleepers() returns them.
  for (size_t i = 0; i < 8; ++i) {
    const stats::NumberFigures& f = figures.numbers[static_cast<size_t>(order[i])];
    html += QStringLiteral("<tr>") + cell(QString::number(order[i])) +
            cell(count(f.sinceSeen), true) + cell(count(f.longestGap), true) +
            QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table>");
}

QString testsText(const stats::Figures& figures, stats::SpinsFrom from) {
  QString html = heading(QStringLiteral("Tests of a fair wheel"));
  // The tests are missing while there are too few spins, so this return must stay ahead of the
  // dereference below.
  if (!figures.tests) {
    // "Yet" is said only of the session under way, which can still reach the number needed.
    const QString none = from == stats::SpinsFrom::Log
                             ? QStringLiteral("None: they need %1 spins.")
                             : QStringLiteral("None yet: they need %1 spins.");
    return html + QStringLiteral("<p style=\"color:%1\">").arg(kQuiet.name()) +
           none.arg(stats::kFewestSpinsToTest) + QStringLiteral("</p>");
  }
  const stats::WheelTests& tests = *figures.tests;
  html += QStringLiteral("<table><tr>") + cell(QString()) + cell(QStringLiteral("p"), true) +
          cell(QStringLiteral("corrected"), true) + QStringLiteral("</tr>");
  for (const stats::TestName& test : stats::kTestNames) {
    const size_t i = static_cast<size_t>(test.id);
    // The corrected value decides, and one exactly at the level counts as found. Name and
    // corrected value then turn bold; a raw p that is small only before the correction stays
    // plain.
    const bool found = tests.corrected[i] <= stats::kLevel;
    const QString name = rich(test.name);
    html += QStringLiteral("<tr>") + cell(found ? QStringLiteral("<b>%1</b>").arg(name) : name) +
            cell(rich(stats::pValue(tests.p[i])), true) +
            cell(found ? QStringLiteral("<b>%1</b>").arg(rich(stats::pValue(tests.corrected[i])))
                       : rich(stats::pValue(tests.corrected[i])),
                 true) +
            QStringLiteral("</tr>");
  }
  const stats::HottestPocketTest& hottest = tests.hottest;
  // The 36 is the 37 pockets less one. It and the "seven" are written out in the text, so they
  // must be changed by hand if the pockets or the tests change. Holm's method multiplies the
  // smallest of seven p-values by 7, so 0.004 becomes 0.028.
  html += QStringLiteral(
              "</table><p style=\"color:%1\">χ² = %2 over 36 degrees of freedom<br>"
              "Hottest: %3, %4 hits (%5 expected)<br>"
              "Corrected by Holm's method for the seven</p>")
              .arg(kQuiet.name(), rich(stats::decimal(tests.pockets.chiSquared, 1)),
                   rich(stats::numbersText(hottest.numbers)), count(hottest.hits),
                   rich(stats::decimal(hottest.expected, 1)));
  return html;
}

}  // namespace

// The shared constructor builds the labels and views first, as showFigures writes into them. The
// window opens on counts not yet fed; follow() brings in the spins of the session.
StatisticsWindow::StatisticsWindow(QWidget* parent)
    : StatisticsWindow(parent, QStringLiteral("Statistics"), stats::SpinsFrom::Session) {
  setObjectName(QStringLiteral("Statistics"));
  showFigures();
}

StatisticsWindow::StatisticsWindow(QWidget* parent, const QString& name,
                                   const stats::SpinCounts& counts)
    : StatisticsWindow(parent, QStringLiteral("Statistics of %1").arg(name),
                       stats::SpinsFrom::Log) {
  setObjectName(QStringLiteral("StatisticsOfALog"));
  // The counts must be in place before showFigures, which works out everything shown from counts_.
  counts_ = counts;
  showFigures();
}

// Builds the page but fills in no figures; the constructors that delegate here do that. from_
// later chooses the wording of the verdict and of the tests. As a tool window it stays above its
// parent.
StatisticsWindow::StatisticsWindow(QWidget* parent, const QString& title, stats::SpinsFrom from)
    : QWidget(parent, Qt::Tool), from_(from) {
  setWindowTitle(title);
  setAccessibleName(windowTitle());
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kBackground);
  colours.setColor(QPalette::WindowText, kText);
  colours.setColor(QPalette::Text, kText);
  setPalette(colours);
  setAutoFillBackground(true);
  setFont(arial(12));

  // Everything lies on one page that scrolls where the window is smaller
  // than it needs, so a small screen cuts nothing off.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("StatisticsScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The page is stretched to the window when there is room to spare, which is what lets the board
  // grow; otherwise it would stay at its preferred size.
  scroll->setWidgetResizable(true);
  auto* page = new QWidget(scroll);
  page->setObjectName(QStringLiteral("StatisticsPage"));
  page->setAutoFillBackground(true);
  page->setPalette(colours);
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(8);
  verdict_ = new QLabel(page);
  verdict_->setObjectName(QStringLiteral("Verdict"));
  verdict_->setFont(arial(17, true));
  verdict_->setWordWrap(true);
  details_ = new QLabel(page);
  details_->setObjectName(QStringLiteral("VerdictDetails"));
  details_->setWordWrap(true);
  details_->setFont(arial(12));
  // Both views are bound to the member itself, which showFigures assigns anew in place. Handing
  // them a temporary copy would leave them with a dead reference.
  board_ = new BoardView(figures_, page);
  wheel_ = new WheelView(figures_, page);
  layout->addWidget(verdict_);
  layout->addWidget(details_);
  // The only stretch factor on the page: spare height goes to the board first.
  layout->addWidget(board_, 1);
  layout->addWidget(wheel_);
  auto* legend = new QLabel(
      QStringLiteral("Red: more hits than a fair wheel gives; blue: fewer; full colour at 3 "
                     "standard deviations (z). Among 37 numbers, one or two beyond 2 are usual."),
      page);
  legend->setObjectName(QStringLiteral("StatisticsLegend"));
  legend->setWordWrap(true);
  QPalette quiet = legend->palette();
  quiet.setColor(QPalette::WindowText, kQuiet);
  legend->setPalette(quiet);
  layout->addWidget(legend);

  auto* columns = new QHBoxLayout;
  columns->setSpacing(16);
  groups_ = panel(QStringLiteral("StatisticsGroups"), page);
  runs_ = panel(QStringLiteral("StatisticsRuns"), page);
  tests_ = panel(QStringLiteral("StatisticsTests"), page);
  columns->addWidget(groups_);
  columns->addWidget(runs_);
  columns->addWidget(tests_);
  // Replaces the Expanding policy that panel() set: the width this column prefers becomes its
  // least, so its table is not squeezed, and the other two take up the spare room.
  tests_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  layout->addLayout(columns);

  setMinimumSize(360, 240);
  // As large as the page wants, within the screen; beside the table (right
  // of it, else left) where the screen has room, rather than over it.
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // The allowance is taken off because resize() sets the size without the frame. A room of 800 by
  // 600 gives 784 by 560; one of 1024 by 768 leaves 900 by 700 as it is.
  resize(QSize(900, 700).boundedTo(room.size() - kFrameAllowance));
  if (parent) {
    const QRect form = parent->frameGeometry();
    const QSize frame = size() + kFrameAllowance;
    // Right is tried before left, each 8 pixels off the parent's frame. On a screen 1920 wide, a
    // parent 800 wide at x = 100 puts this window at 907, and 907 + 916 = 1823 fits.
    for (const QPoint& beside :
         {form.topRight() + QPoint(8, 0), form.topLeft() - QPoint(frame.width() + 8, 0)}) {
      // The whole frame must lie in the room, its height too. If neither side passes, no move is
      // made and the placing is left to the window system.
      if (!room.contains(QRect(beside, frame))) continue;
      move(beside);
      break;
    }
  }
}

void StatisticsWindow::follow(const kelvora::NumberList& log) {
  // Both are read before the counts are brought up to date, as that changes them in place. The
  // last number is compared as well as the total, since a spin undone and another made leave the
  // total the same. With both unchanged the figures are not worked out again.
  const int64_t spins = counts_.spins();
  const int last = counts_.last();
  stats::follow(counts_, log);
  if (counts_.spins() != spins || counts_.last() != last) showFigures();
}

QString StatisticsWindow::verdict() const {
  return verdict_->text();
}

void StatisticsWindow::showFigures() {
  // This comes first: all that follows, the two views included, reads figures_.
  figures_ = stats::figuresOf(counts_);
  verdict_->setText(text(stats::verdictText(figures_, from_)));
  // A verdict that is neither of the two below keeps the plain text colour, so the colour of an
  // earlier one does not linger.
  QColor colour = kText;
  if (figures_.verdict == stats::VerdictKind::Differs) colour = kDiffers;
  if (figures_.verdict == stats::VerdictKind::Chance) colour = kChance;
  QPalette colours = verdict_->palette();
  colours.setColor(QPalette::WindowText, colour);
  verdict_->setPalette(colours);

  QString details;
  // The rule of the verdict is given only once the tests have been made; the texts on power are
  // shown in either case.
  if (figures_.tests) details = text(stats::kVerdictRule) + QStringLiteral("\n");
  const std::array<std::string, 2> power = stats::powerTexts(figures_);
  // The full stops are added here, so the two power texts are expected to come without them.
  details += text(stats::kPowerMethod) + QStringLiteral(": ") + text(power[0]) +
             QStringLiteral(".\n") + text(power[1]) + QStringLiteral(".");
  details_->setText(details);

  groups_->setText(groupsText(figures_));
  runs_->setText(runsText(figures_));
  tests_->setText(testsText(figures_, from_));
  // The labels redraw themselves when their text is set. The views only hold a reference and
  // cannot tell that the figures have changed, so they must be asked.
  board_->update();
  wheel_->update();
}
