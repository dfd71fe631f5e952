// The window as it opens, and samples of the picture the form draws.
#include <QFontInfo>
#include <string>

#include "tests/window/form_fixture.h"

namespace kelvora::testing {
namespace {

QPoint badge() {  // inside Shape1, clear of the digit of Label11
  return {283, 240};
}

using Look = Form;

TEST_F(Look, TheWindowOpensCutToTheMarkerWithNothingLitAndTheBadgeGreen) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Kelvora 3.2"));
  EXPECT_EQ(form.size(), QSize(473, 259));
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "not resizable";
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form.pos(), QPoint(221, 122));
  EXPECT_EQ(form.font().pixelSize(), 11);
  const QString family = QFontInfo(form.font()).family();
  EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family.toStdString();

  EXPECT_EQ(litCells(), 0);
  for (int k = 1; k <= 10; ++k) {
    const std::string name = "Num" + std::to_string(k);
    EXPECT_EQ(labelText(name), QString()) << name;
    EXPECT_EQ(pixel(view(name)->geometry().center()), QColor(Qt::black)) << name;
  }
  EXPECT_EQ(pixel(badge()), kGreen);
  EXPECT_EQ(labelText("Label11"), QStringLiteral("0"));

  // The user moves the Safe Level one step with the keyboard.
  QWidget* safeLevel = view("SafeLevel");
  safeLevel->setFocus();
  QTest::keyClick(safeLevel, Qt::Key_Right);
  EXPECT_EQ(pixel(badge()), kMaroon);
  EXPECT_EQ(labelText("Label11"), QStringLiteral("1"));
}

TEST_F(Look, PicturesAndStripAreDrawnInTheirColours) {
  clickCell(0);  // the strip's first cell turns green
  engine.actNumber(17)->setVisible(true);
  struct Case {
    const char* name;
    QPoint point;
    QColor colour;
  };
  const Case cases[] = {
      {"plain cell 2", cellFace(2), kPlainFace},    {"gold cell 17", cellFace(17), kGoldFace},
      {"plain zero cell", cellFace(0), kPlainFace}, {"strip cell of 0", {155, 24}, kGreen},
      {"Safe Level badge", badge(), kGreen},
  };
  const QImage picture = form.grab().toImage();
  for (const Case& c : cases)
    EXPECT_EQ(picture.pixelColor(c.point), c.colour)
        << c.name << " at " << c.point.x() << "," << c.point.y();
}

// A last-number mark and the bet hint invert what lies beneath them inside a
// black outline, whatever that is.
TEST_F(Look, MarksInvertThePictureBeneathWithinABlackOutline) {
  engine.actNumber(17)->setVisible(true);
  struct Case {
    const char* name;
    Control* mark;
    QPoint inside;
    QPoint edge;  // a point of the outline
  };
  const QRect hint(57, 183, 72, 24);
  const Case cases[] = {
      {"mark on a plain cell", engine.lastNumber(2), cellFace(2),
       cellRect(2).topLeft() + QPoint(0, 16)},
      {"mark on a gold cell", engine.lastNumber(17), cellFace(17),
       cellRect(17).topLeft() + QPoint(16, 32)},
      {"bet hint on the BET field", &engine.Bet_Hint, hint.topLeft() + QPoint(12, 12),
       hint.topLeft() + QPoint(36, 0)},
      {"bet hint on the bet value", &engine.Bet_Hint, {106, 195}, hint.topLeft() + QPoint(71, 12)},
  };
  for (const Case& c : cases) {
    const QColor before = pixel(c.inside);
    c.mark->setVisible(true);
    EXPECT_EQ(pixel(c.inside), inverted(before)) << c.name;
    EXPECT_EQ(pixel(c.edge), QColor(Qt::black)) << c.name;
    c.mark->setVisible(false);
    EXPECT_EQ(pixel(c.inside), before) << c.name << " hidden again";
  }
  // The gold face under a mark comes out blue.
  engine.lastNumber(17)->setVisible(true);
  EXPECT_EQ(pixel(cellFace(17)), inverted(kGoldFace));
}

// Assistive tools and outside test programs find every widget by its
// control's name and read what it is or shows.
TEST_F(Look, EveryWidgetCarriesItsControlsNameAndAnAccessibleName) {
  const auto widgets = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_FALSE(widgets.isEmpty());
  for (QWidget* widget : widgets) {
    const std::string name = widget->objectName().toStdString();
    EXPECT_NE(engine.find(name), nullptr) << "widget named " << name;
    EXPECT_FALSE(widget->accessibleName().isEmpty()) << name;
  }
  for (int n : {0, 17, 36})
    EXPECT_EQ(view("FlatButton" + std::to_string(n))->accessibleName(), QString::number(n));
  EXPECT_EQ(view("Game_Mode")->accessibleName(), QStringLiteral("Game Mode"));

  clickCell(32);  // a history cell reads as the number it shows
  EXPECT_EQ(view("Num1")->accessibleName(), QStringLiteral("32"));
}

}  // namespace
}  // namespace kelvora::testing
