// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/remembered.h"

#include <QSettings>

namespace {

const QString kOnTopKey = QStringLiteral("window/alwaysOnTop");
const QString kPlaceKey = QStringLiteral("window/position");
const QString kSaveFolderKey = QStringLiteral("window/saveFolder");

}  // namespace

// The members are initialised in their declared order, so store_ is set before stored_ and empty_
// read through it. empty_ is fixed here and stays as it was when values are written later.
Remembered::Remembered(std::unique_ptr<QSettings> store)
    : store_(std::move(store)),
      stored_(PlayerSettings::readFrom(*store_)),
      empty_(store_->allKeys().isEmpty()) {}

Remembered::~Remembered() = default;

QString Remembered::keep(const PlayerSettings& now) {
  if (now == stored_) return {};
  now.writeTo(*store_);
  stored_ = now;
  // The write above is tried at each change, but once a loss has been reported the question is not
  // asked again.
  if (lossTold_) return {};
  const QString why = PlayerSettings::whyNotKept(*store_);
  lossTold_ = !why.isEmpty();
  return why;
}

QString Remembered::saveFolder() const {
  return store_->value(kSaveFolderKey).toString();
}

void Remembered::setSaveFolder(const QString& folder) {
  store_->setValue(kSaveFolderKey, folder);
}

std::optional<QPoint> Remembered::place() const {
  const QVariant place = store_->value(kPlaceKey);
  // A missing place must not become the default point (0, 0), which is a real position.
  if (!place.isValid()) return std::nullopt;
  return place.toPoint();
}

void Remembered::setPlace(const QPoint& place) {
  store_->setValue(kPlaceKey, place);
}

bool Remembered::onTop() const {
  return store_->value(kOnTopKey, true).toBool();
}

void Remembered::setOnTop(bool onTop) {
  // The default must match the one in onTop(): with nothing stored, true writes nothing and still
  // reads back as true.
  if (store_->value(kOnTopKey, true).toBool() != onTop) store_->setValue(kOnTopKey, onTop);
}
