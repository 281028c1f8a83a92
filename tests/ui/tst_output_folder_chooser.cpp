// The output folder chooser: preselection and scrolling, the status line, which selections
// can be confirmed, and what SelectOutputFolder hands back for each way of leaving it.

#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "modal_answerer.h"
#include "ui/output_folder_chooser.h"
#include "ui_test_support.h"

using namespace tarnex::ui;
using namespace tarnex::ui::test;

namespace {

// The tree's model is cast to QFileSystemModel so that a path can be turned into its row index.
QModelIndex IndexOf(OutputFolderDialog& dialog, const QString& path) {
  return qobject_cast<QFileSystemModel*>(dialog.Tree()->model())->index(path);
}

// A row counts as in view only when its rectangle is valid, meaning it is laid out, and lies
// wholly inside the viewport; a row that is partly scrolled off fails.
bool InView(QTreeView* tree, const QModelIndex& index) {
  const QRect item = tree->visualRect(index);
  return item.isValid() && tree->viewport()->rect().contains(item);
}

}  // namespace

class OutputFolderChooserTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // init runs before every test function and data row on the same dir_, and mkpath succeeds
  // whether or not the folders already exist.
  void init() {
    QVERIFY(dir_.isValid());
    // Enough sibling folders that the preselected one starts below the first screen.
    for (int k = 0; k < 60; ++k) QVERIFY(QDir(dir_.path()).mkpath(QString("f%1").arg(k, 2, 10, QChar('0'))));
    deep_ = dir_.filePath("f59/報告書");
    QVERIFY(QDir().mkpath(deep_));
    // The leading dot makes the folder hidden; it serves the row that preselects a folder beneath
    // a hidden one.
    QVERIFY(QDir().mkpath(dir_.filePath(".config/tarnex")));
  }
  void cleanup() { QTRY_VERIFY(VisibleTopLevels().isEmpty()); }

  void prompt() {
    OutputFolderDialog dialog(dir_.path());
    QCOMPARE(dialog.Prompt()->text(),
             QStringLiteral("ファイルを書き出すフォルダを選択して「OK」をクリックしてください。"));
  }

  void preselection_data() {
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("selected");
    // incoming and selected are keys that resolve turns into paths; any other value, such as "/",
    // is used as a path itself.
    QTest::newRow("a nested folder is selected and scrolled into view") << "deep" << "deep";
    QTest::newRow("a folder below a hidden one") << "hidden" << "hidden";
    QTest::newRow("the top of the file system") << "/" << "/";
    QTest::newRow("a missing folder leaves the top selected") << "missing" << "/";
    QTest::newRow("a file, not a folder, leaves the top selected") << "file" << "/";
  }
  void preselection() {
    QFETCH(QString, incoming);
    QFETCH(QString, selected);
    // For "file" the lambda writes the file each time it is called, and it yields an empty string
    // if the write fails.
    const auto resolve = [this](const QString& name) {
      if (name == "deep") return deep_;
      if (name == "hidden") return dir_.filePath(".config/tarnex");
      if (name == "missing") return dir_.filePath("missing");
      if (name == "file") return WriteFile(dir_.filePath("file"), "x");
      return name;
    };
    OutputFolderDialog dialog(resolve(incoming));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString expected = resolve(selected);
    // As soon as the window is exposed, the selected folder, the status line and the enabled OK
    // button must all agree on the expected folder.
    QCOMPARE(dialog.SelectedFolder(), expected);
    QCOMPARE(dialog.StatusLine()->text(), expected);
    QVERIFY(dialog.OkButton()->isEnabled());
    // The tree fills in in the background: once the 59 folders listed before f59 are in, the
    // selection must still be in view.
    if (incoming == "deep") {
      const QModelIndex parent = IndexOf(dialog, dir_.path());
      QTRY_COMPARE(dialog.Tree()->model()->rowCount(parent), 60);
    }
    // The check is retried because scrolling settles only after the view has taken in the model's
    // rows.
    QTRY_VERIFY(InView(dialog.Tree(), dialog.Tree()->currentIndex()));
    // Rejecting closes the dialog, so cleanup finds no window left on screen.
    dialog.reject();
  }

  void statusLineFollowsSelection() {
    OutputFolderDialog dialog(deep_);
    const QString other = dir_.filePath("f03");
    dialog.Tree()->setCurrentIndex(IndexOf(dialog, other));
    QCOMPARE(dialog.StatusLine()->text(), other);
    QVERIFY(dialog.OkButton()->isEnabled());
    // An empty index stands for no selection: the status line clears and OK is disabled.
    dialog.Tree()->setCurrentIndex(QModelIndex());
    QCOMPARE(dialog.StatusLine()->text(), QString());
    QVERIFY(!dialog.OkButton()->isEnabled());
  }

  // A folder that goes while it is selected cannot be confirmed.
  void vanishedFolderIsNotConfirmed() {
    const QString gone = dir_.filePath("f10");
    OutputFolderDialog dialog(gone);
    dialog.show();
    QVERIFY(QDir(gone).removeRecursively());
    // The click must be refused where it stands: the dialog stays visible, its result stays
    // Rejected, and the status line and OK fall back to the no-selection state.
    dialog.OkButton()->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.StatusLine()->text(), QString());
    QVERIFY(!dialog.OkButton()->isEnabled());
    dialog.reject();
  }

  void answers_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("OK on another folder hands back its full path") << 0 << true;
    QTest::newRow("Return takes OK on the preselected folder") << 1 << true;
    QTest::newRow("Cancel keeps the folder") << 2 << false;
    QTest::newRow("Esc keeps the folder") << 3 << false;
    QTest::newRow("closing keeps the folder") << 4 << false;
  }
  void answers() {
    QFETCH(int, how);
    QFETCH(bool, chosen);
    const QString other = dir_.filePath("f07");
    // The steps follow the order of the rows. The third one looks through every push button in the
    // window and clicks the one captioned キャンセル.
    const Step steps[] = {
        ChooseFolder(other), PressKey(Qt::Key_Return),
        [](QWidget* w) {
          for (auto* button : w->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("キャンセル")) button->click();
          }
        },
        PressKey(Qt::Key_Escape), CloseWindow()};
    ModalAnswerer answers({steps[how]});
    // folder goes in as the preselection, in the core's encoding. Only OK on another folder
    // changes it; Return confirms deep_ itself, and Cancel, Esc or closing leave it as it was.
    std::string folder = Native(deep_);
    QCOMPARE(SelectOutputFolder(nullptr, folder), chosen);
    QVERIFY(answers.Done());
    const QString expected = how == 0 ? other : deep_;
    QCOMPARE(FromNative(folder), expected);
  }

 private:
  QTemporaryDir dir_;
  QString deep_;
};

QTEST_MAIN(OutputFolderChooserTest)
#include "tst_output_folder_chooser.moc"
