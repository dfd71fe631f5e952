// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/logsavedialog.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// The name a numbers log is first offered under, after when it is saved.
QString suggestedLogName(int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString(
      QStringLiteral("'kelvora-'yyyy-MM-dd-HHmm'.txt'"));
}

}  // namespace

std::optional<std::string> LogSaveDialog::choose(const kelvora::SaveDialog& dialog, int64_t nowMs,
                                                 QWidget* parent) {
  kelvora::SaveDialog offer = dialog;
  const QFileInfo last(qs(dialog.fileName));
  const bool lastFolderThere = !dialog.fileName.empty() && last.absoluteDir().exists();
  const QString folder = lastFolderThere ? last.absolutePath() : this->folder();
  const QString name = dialog.fileName.empty() ? suggestedLogName(nowMs) : last.fileName();
  offer.fileName = QDir(folder).filePath(name).toStdString();
  const std::optional<std::string> chosen = chooser_ ? chooser_(offer) : show(offer, parent);
  if (chosen && !chosen->empty()) lastFolder_ = QFileInfo(qs(*chosen)).absolutePath();
  return chosen;
}

QString LogSaveDialog::folder() const {
  // The first of them that is there, by its whole path: a folder that is not
  // would leave the dialog's name relative to wherever the program started.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  for (const QString& folder : {lastFolder_, documents}) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return QFileInfo(folder).absoluteFilePath();
  }
  return QDir::homePath();
}

std::optional<std::string> LogSaveDialog::show(kelvora::SaveDialog& offer, QWidget* parent) {
  // The model's filter is "description|pattern|description|pattern...".
  QStringList filters;
  const QStringList parts = qs(offer.filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));

  // A file that is there is replaced only once the player says so, as
  // desktop programs ask.
  QFileDialog chooser(parent);
  chooser.setObjectName(qs(offer.name));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setNameFilters(filters);
  chooser.setDefaultSuffix(qs(offer.defaultExt));
  chooser.setOption(QFileDialog::HideNameFilterDetails);
  const QFileInfo offered(qs(offer.fileName));
  chooser.setDirectory(offered.absolutePath());
  chooser.selectFile(offered.fileName());
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = chooser.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front().toStdString();
}
