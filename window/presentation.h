// SPDX-License-Identifier: GPL-3.0-or-later
// How each drawn control of the form looks and what it is called, in one
// table keyed by the control itself (a misspelt control does not compile).
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>
#include <unordered_map>

#include "engine/controls.h"

namespace kelvora {
class Engine;
}

// What a view needs beyond its control. Each kind of view reads its part:
// labels the font, colour, alignment and transparency; pictures the artwork;
// shapes the form and the mix; gauges the bar colour and the frame; buttons
// and settings the font.
struct Presentation {
  enum class ShapeForm { Rectangle, RoundRect };
  enum class Mix {
    Copy,
    // The colour ANDed with the inverse of what is beneath: a white fill
    // shows the picture below inverted, a black outline stays black.
    MaskNotDestination,
  };

  QString accessibleName;
  QString toolTip;
  QFont font;
  QColor color = Qt::white;  // a label's text, a gauge's bar
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  bool transparent = false;  // a label over what lies beneath
  QString picture;           // an image's artwork, e.g. "cell_gold_17"
  ShapeForm shapeForm = ShapeForm::RoundRect;
  Mix mix = Mix::Copy;
  bool framed = false;  // a gauge's border
  // Where the window draws the control when not at its place on the form:
  // the sequential settings below the settings row, the bet in its widened
  // slot. Relative to the panel for a panel's child.
  std::optional<QRect> place;
  // A label whose caption is a figure to be read whole: it narrows to fit
  // the label instead of being cut, and it is also the label's tool tip.
  bool readWhole = false;
  // A label or field that holds money: its digits grouped as the locale groups them.
  bool money = false;
};

// Arial at a character height in pixels, the window's one font family.
QFont arial(int pixels, bool bold = false);

// The presentation of every control of `engine` that the window draws.
using PresentationTable = std::unordered_map<const kelvora::Control*, Presentation>;
PresentationTable presentations(const kelvora::Engine& engine);
