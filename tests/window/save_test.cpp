// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog of the numbers log as the player meets it: the real
// dialog, driven by its keys, in a home of the test's own.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/window/form_fixture.h"

namespace kelvora::testing {
namespace {

// What the save dialog showed when it opened.
struct SeenDialog {
  bool shown = false;
  QString folder;
  QString name;   // the text of its name field
  QString error;  // what a message box said meanwhile
};

class SaveDialogTest : public Form {
 protected:
  SaveDialogTest() {
    const QString home = QString::fromStdString(scratch_.file("home"));
    QDir().mkpath(home);
    scratch_.setEnv("HOME", home.toStdString());
    // Started from a folder of its own, as from a terminal somewhere else.
    QDir().mkpath(QString::fromStdString(scratch_.file("elsewhere")));
    startedIn_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.file("elsewhere"));
  }
  ~SaveDialogTest() override { std::filesystem::current_path(startedIn_); }

  QString home() const { return QString::fromStdString(scratch_.file("home")); }

  // Ctrl+S; once the dialog is up, `answer` works it as the player would.
  // Message boxes it opens on the way (a question) go to `onBox`.
  SeenDialog save(const std::function<void(QFileDialog&)>& answer,
                  const std::function<void(QMessageBox&)>& onBox = {}) {
    SeenDialog seen;
    whileModal(
        [this] {
          // Back from the last dialog, the window is the active one again.
          form.activateWindow();
          EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
          press(Qt::Key_S, Qt::ControlModifier);
        },
        [&](QWidget& modal) {
          if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            if (!box->isVisible()) return;
            if (onBox) {
              onBox(*box);
            } else {
              seen.error = box->text();  // a failed save
              box->accept();
            }
            return;
          }
          auto* dialog = qobject_cast<QFileDialog*>(&modal);
          if (!dialog || !dialog->isVisible() || seen.shown) return;
          seen.shown = true;
          seen.folder = dialog->directory().absolutePath();
          if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            seen.name = field->text();
          answer(*dialog);
        });
    return seen;
  }
  // Enter in the dialog's name field, as the player saves.
  static void pressEnter(QFileDialog& dialog) {
    QLineEdit* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_Return);
  }

  ScratchDir scratch_{"kelvora-save"};
  std::filesystem::path startedIn_;
};

// The home holds no Documents folder and the program was started elsewhere:
// the first save still goes into the home, under the name offered, and the
// status line says so.
TEST_F(SaveDialogTest, StartsInAFolderThatExistsAndSavesTheFirstTime) {
  for (int n : {3, 14, 25}) clickCell(n);
  ASSERT_FALSE(QDir(home()).exists(QStringLiteral("Documents")));
  const SeenDialog first = save(pressEnter);
  ASSERT_TRUE(first.shown);
  EXPECT_EQ(first.error, QString());
  EXPECT_EQ(first.folder, home());
  EXPECT_TRUE(first.name.startsWith(QStringLiteral("kelvora-"))) << first.name.toStdString();
  const QString saved = QDir(home()).filePath(first.name);
  ASSERT_TRUE(QFile::exists(saved)) << saved.toStdString();
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("3\r\n14\r\n25\r\n"));
  EXPECT_EQ(statusText(), QStringLiteral("Saved 3 spins to %1").arg(first.name));
  EXPECT_TRUE(QDir(QDir::currentPath()).isEmpty()) << "nothing where the program was started";

  // The next save offers the file just written, in its folder.
  const SeenDialog second = save([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(second.folder, home());
  EXPECT_EQ(second.name, first.name);

  // With Documents there too, the folder of the last save still comes first.
  ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("Documents")));
  ASSERT_TRUE(QFile::remove(saved));
  answeringMessageBoxes([this] { form.startNewSession(); }, QMessageBox::Discard);
  clickCell(7);
  const SeenDialog third = save(pressEnter);
  EXPECT_EQ(third.folder, home()) << "the folder of the last save comes first";
}

TEST_F(SaveDialogTest, AFolderThatIsGoneGivesWayToDocumentsThenTheHome) {
  ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("Documents")));
  ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("logs")));
  clickCell(7);
  const SeenDialog first = save([](QFileDialog& dialog) {
    dialog.selectFile(QDir(QDir::homePath()).filePath(QStringLiteral("logs/mine.txt")));
    pressEnter(dialog);
  });
  EXPECT_EQ(first.folder, QDir(home()).filePath(QStringLiteral("Documents")));
  ASSERT_TRUE(QFile::exists(QDir(home()).filePath(QStringLiteral("logs/mine.txt"))));

  ASSERT_TRUE(QDir(QDir(home()).filePath(QStringLiteral("logs"))).removeRecursively());
  const SeenDialog second = save([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(second.folder, QDir(home()).filePath(QStringLiteral("Documents")));
  EXPECT_EQ(second.name, QStringLiteral("mine.txt"));

  ASSERT_TRUE(QDir(QDir(home()).filePath(QStringLiteral("Documents"))).removeRecursively());
  const SeenDialog third = save([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(third.folder, home());
}

// A save over a file that is there asks first; No leaves the file as it was.
TEST_F(SaveDialogTest, ASaveOverAnExistingFileAsksFirst) {
  const QString log = QDir(home()).filePath(QStringLiteral("spins.txt"));
  {
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\n");
  }
  for (int n : {1, 2}) clickCell(n);
  struct Case {
    QMessageBox::StandardButton answer;
    QByteArray left;
  };
  for (const Case& c : {Case{QMessageBox::No, "old\n"}, Case{QMessageBox::Yes, "1\r\n2\r\n"}}) {
    QString asked;
    save(
        [&log](QFileDialog& dialog) {
          dialog.selectFile(log);
          pressEnter(dialog);
          // Still open after No: the player gives up.
          if (dialog.isVisible()) dialog.reject();
        },
        [&asked, &c](QMessageBox& box) {
          asked = box.text();
          box.button(c.answer)->click();
        });
    EXPECT_TRUE(asked.contains(QStringLiteral("already exists"))) << asked.toStdString();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), c.left);
  }
  EXPECT_EQ(statusText(), QStringLiteral("Saved 2 spins to spins.txt"));
}

}  // namespace
}  // namespace kelvora::testing
