// The main window: its layout as designed, and its handlers driving the real session through
// the real dialogs, answered as a user would (buttons, Return, Esc, closing).

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/app/session.h"
#include "modal_answerer.h"
#include "ui/TARNEXMainform.h"
#include "ui/open_dialog.h"
#include "ui/output_folder_chooser.h"
#include "ui/program_icon.h"
#include "ui/qt_translation.h"
#include "ui_test_support.h"

using namespace tarnex::ui::test;

namespace {

// kCompleted and kStopped are the two endings of an export batch; exportAnswers expects kCompleted
// exactly when the overwrite question was answered with Yes or Return, and kStopped for No, Esc or
// closing.
const QString kCompleted = QStringLiteral("XSTRの部分の抽出が完了しました。");
const QString kStopped = QStringLiteral("抽出作業は中断されました。");

// Maps the name in layout_data's "control" column to its widget; any name other than the first
// four falls through to Label2, so a row with a misspelt name would silently test Label2.
QWidget* Control(TForm1& form, const QString& name) {
  if (name == "Button1") return form.Button1;
  if (name == "Button2") return form.Button2;
  if (name == "Button3") return form.Button3;
  if (name == "Label1") return form.Label1;
  return form.Label2;
}

// A push button gives its caption directly; anything else is cast to QLabel, and qobject_cast
// yields null for other widget types, so only the five controls that Control returns are fit to
// pass here.
QString Caption(QWidget* control) {
  if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
  return qobject_cast<QLabel*>(control)->text();
}

// Drags urls over the form and drops them; returns whether the form took the drag.
bool DropOn(TForm1& form, const QList<QUrl>& urls) {
  // The mime data lives on this function's stack and both events point at it, so it outlives them;
  // the form sees the same urls on enter and on drop.
  QMimeData data;
  data.setUrls(urls);
  // (176, 68) is half of the form's 352 x 136 size checked in window(), so the drag lands at the
  // middle of the form.
  const QPointF at(176, 68);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  // A real drag gets no drop after a refused enter, so the drop is sent only when the form
  // accepted the enter event; a refused web address therefore returns false here.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
  return drop.isAccepted();
}

}  // namespace

// All test functions share dir_; init gives each function, and each data row, fresh copies of
// a.fs2, b.fs2 and an empty out folder, and cleanup wipes them again.
class MainFormTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each source holds one XSTR statement ending in CRLF; WriteFile's result is kept as the path
  // used throughout. mkdir fails when out already exists, so this also proves cleanup removed the
  // previous run's folder.
  void init() {
    QVERIFY(dir_.isValid());
    a_ = WriteFile(dir_.filePath("a.fs2"), "$Name: XSTR(\"A\", 1)\r\n");
    b_ = WriteFile(dir_.filePath("b.fs2"), "$Name: XSTR(\"B\", 2)\r\n");
    QVERIFY(QDir(dir_.path()).mkdir("out"));
    out_ = dir_.filePath("out");
  }
  // QTRY_VERIFY retries until every visible top-level window is gone, so a dialog left open fails
  // this test instead of being answered by the next one. removeRecursively deletes dir_ itself,
  // which is why mkpath recreates it before the next init writes into it.
  void cleanup() {
    QTRY_VERIFY(VisibleTopLevels().isEmpty());
    QVERIFY(QDir(dir_.path()).removeRecursively());
    QVERIFY(QDir().mkpath(dir_.path()));
  }

  // Qt's own file chooser (the one without a native dialog) speaks Japanese like the window.
  void theFileChooserSpeaksJapanese() {
    // The check fails unless InstallQtTranslation reports success, so a missing translation fails
    // here and not in the label checks below.
    QVERIFY(tarnex::ui::InstallQtTranslation());
    TForm1 form;
    form.show();
    QStringList shown;
    // The single step collects the texts of every visible label and every visible button with a
    // caption, then calls the CancelFileDialog step directly on the same window so the chooser is
    // left without loading anything.
    ModalAnswerer answers({[&shown](QWidget* window) {
      for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisible()) shown << label->text();
      }
      for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !button->text().isEmpty()) shown << button->text();
      }
      CancelFileDialog()(window);
    }});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // The result is polled rather than read once, so the test waits for the step to have run.
    QTRY_VERIFY(answers.Done());
    // At least four texts must have been collected; with none, the English checks below would pass
    // without having seen the dialog.
    QVERIFY2(shown.size() >= 4, qPrintable(shown.join(" | ")));
    // Qt's English captions for its own file dialog must not appear; "&Open" and "Open" are both
    // listed, with and without the mnemonic ampersand.
    for (const char* english : {"Look in:", "File &name:", "Files of type:", "&Open", "Open",
                                "Cancel"}) {
      QVERIFY2(!shown.contains(QString::fromLatin1(english)), qPrintable(shown.join(" | ")));
    }
    // The Cancel caption must also appear translated, so a dialog that merely hides its English
    // captions cannot pass.
    QVERIFY2(shown.contains(QStringLiteral("キャンセル")), qPrintable(shown.join(" | ")));
  }

  // Each row gives the control's designed position and size in pixels and its exact caption;
  // layout() requires buttons at exactly that size but lets labels grow.
  void layout_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Button1 loads") << "Button1" << QRect(8, 8, 336, 25)
        << "FS2のファイル(FS2,FC2,TBL)を読み込む(複数指定が可能)";
    QTest::newRow("Button2 writes out") << "Button2" << QRect(8, 39, 336, 25)
        << "メッセージ部分（XSTRの部分）をテキストファイルに書き出す";
    QTest::newRow("Label1 names the suffix") << "Label1" << QRect(8, 70, 334, 12)
        << "(書き出されるファイル名の末尾には「_XSTR.txt」が追加されます。)";
    QTest::newRow("Label2 gives an example") << "Label2" << QRect(8, 88, 150, 12)
        << "(例：「Mission1.fs2_XSTR.txt」)";
    QTest::newRow("Button3 quits") << "Button3" << QRect(258, 101, 86, 25) << "終了";
  }
  // The form is not shown: positions, sizes and captions are checked as constructed.
  void layout() {
    QFETCH(QString, control);
    QFETCH(QRect, place);
    TForm1 form;
    QWidget* widget = Control(form, control);
    QTEST(Caption(widget), "caption");
    QCOMPARE(widget->pos(), place.topLeft());
    // Metrics come from the control's own font, so the fit checks measure the caption as it would
    // be drawn.
    const QFontMetrics metrics(widget->font());
    const QRect text = metrics.boundingRect(Caption(widget));
    if (qobject_cast<QPushButton*>(widget) != nullptr) {
      QCOMPARE(widget->size(), place.size());
      // The caption fits inside the button's frame.
      QVERIFY2(text.width() + 8 <= place.width(), qPrintable(QString::number(text.width())));
      // Four pixels of height are kept: a 25-pixel button needs a font line height of at most 21.
      QVERIFY(metrics.height() + 4 <= place.height());
    } else {
      // A label is at least as designed and as large as its whole text, nothing clipped.
      QVERIFY(widget->width() >= place.width() && widget->height() >= place.height());
      QVERIFY(widget->width() >= text.width() && widget->height() >= metrics.height());
      // geometry().right() is x + width - 1, so Label1 at x = 8 in a 352-wide form may be at most
      // 344 pixels wide.
      QVERIFY(widget->geometry().right() < form.width());
    }
  }

  // Title, place, size, background and fonts of the constructed window; nothing is shown.
  void window() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("TARNEX"));
    QCOMPARE(form.pos(), QPoint(917, 122));
    QCOMPARE(form.size(), QSize(352, 136));
    QVERIFY(form.autoFillBackground());
    // With autoFillBackground set, the window paints its background role, which must match the
    // application's button colour.
    QCOMPARE(form.palette().color(form.backgroundRole()),
             QApplication::palette().color(QPalette::Button));
    // The requested family and pixel size are checked as set; QFontInfo below reports the font
    // actually matched, which may differ from the requested family, and only two resolved faces
    // are accepted.
    QCOMPARE(form.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(form.font().pixelSize(), 12);
    const QString face = QFontInfo(form.Button1->font()).family();
    QVERIFY2(face == "IPAPGothic" || face == "Noto Sans CJK JP", qPrintable(face));
    // Neither label takes focus, so Tab only moves among the three buttons as tabOrder expects.
    QVERIFY(form.Label1->focusPolicy() == Qt::NoFocus && form.Label2->focusPolicy() == Qt::NoFocus);
  }

  // The icon is built into the program: the 32 x 32 image in at most 16 colours, and 48 x 48.
  void programIcon() {
    // The icon must carry exactly two sizes, 32 x 32 listed before 48 x 48.
    const QIcon icon = tarnex::ui::ProgramIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(48, 48)}));
    const QImage small = icon.pixmap(32, 32).toImage();
    QCOMPARE(small.size(), QSize(32, 32));
    // All 1024 pixels of the small image go into a set; more than 2 distinct values rules out an
    // empty or two-tone image, and at most 16 keeps the colour limit.
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) colours.insert(small.pixel(x, y));
    }
    QVERIFY(colours.size() > 2 && colours.size() <= 16);
  }

  // Focus only moves in an active window, hence qWaitForWindowActive; the first focus lands on
  // Button1, and three Tabs must visit Button2, Button3 and wrap back to Button1.
  void tabOrder() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(QApplication::focusWidget(), form.Button1);
    for (QWidget* next : {static_cast<QWidget*>(form.Button2), static_cast<QWidget*>(form.Button3),
                          static_cast<QWidget*>(form.Button1)}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  // A second load after one that picked a: how the chooser is left decides what is loaded.
  void loadAnswers_data() {
    // how picks the step for the second load: 0 picks b then a, 1 clicks Cancel, 2 presses Esc, 3
    // closes the chooser; loaded is the expected count.
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("loaded");
    QTest::newRow("OK with two files loads both, in order") << 0 << 2;
    QTest::newRow("Cancel keeps the loaded set") << 1 << 1;
    QTest::newRow("Esc keeps the loaded set") << 2 << 1;
    QTest::newRow("closing the chooser keeps the loaded set") << 3 << 1;
  }
  void loadAnswers() {
    // All four steps are built on every row; only steps[how] is handed to the answerer.
    QFETCH(int, how);
    TForm1 form;
    {
      // The first load, in its own scope, leaves a loaded and destroys its answerer before the
      // second click, so the two answerers never watch at the same time.
      ModalAnswerer answers({PickFiles({a_})});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    QString openedIn;
    // Each step records the folder the chooser showed when it opened, before answering it.
    const Step steps[] = {PickFiles({b_, a_}, &openedIn), CancelFileDialog(&openedIn),
                          [&openedIn](QWidget* w) {
                            // The Esc and close steps cast the modal window to QFileDialog, so
                            // they assume the chooser is Qt's own file dialog.
                            openedIn = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
                            QTest::keyClick(w, Qt::Key_Escape);
                          },
                          [&openedIn](QWidget* w) {
                            openedIn = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
                            w->close();
                          }};
    ModalAnswerer answers({steps[how]});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(answers.Unexpected(), 0);  // no message: a load shows nothing on success

    tarnex::Session& state = *form.State();
    QCOMPARE(openedIn, dir_.path());  // then the folder of the last load
    QTEST(state.LoadedCount, "loaded");
    // The remembered folder is kept as a std::string, so the expected path is passed through
    // Native before comparing.
    QCOMPARE(state.LastOpenDir, Native(dir_.path()));
    // Only OK replaces the loaded set, in the order picked (b before a); for the other answers the
    // chooser holds no files and the session still has a, whose first line is stored without its
    // CRLF.
    if (how == 0) {
      QCOMPARE(state.LoadedFiles, (std::vector<std::string>{Native(b_), Native(a_)}));
    } else {
      QVERIFY(form.OpenDialog1->Files.empty());
      QCOMPARE(state.LoadedFiles, std::vector<std::string>{Native(a_)});
      QCOMPARE(state.SourceLines[0].Strings(0), std::string("$Name: XSTR(\"A\", 1)"));
    }
  }

  // A file that cannot be opened: the open error in the error box, the earlier load intact,
  // the window usable.
  void loadFailureKeepsState() {
    // A first load of a alone sets up the state that the failing load must leave intact.
    TForm1 form;
    {
      ModalAnswerer answers({PickFiles({a_})});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    // b goes between the pick and the load, so it cannot be opened whatever rights the test
    // runs with.
    BoxSeen error;
    // PickFiles answers the chooser first and b is removed only afterwards, so the form cannot
    // read b after the pick; a_ and b_ are reached through the captured this.
    const Step pickThenRemove = [this](QWidget* w) {
      PickFiles({a_, b_})(w);
      QFile::remove(b_);
    };
    // Two steps: the chooser, then the error box, whose contents are recorded into error.
    ModalAnswerer answers({pickThenRemove, ClickBoxButton("OK", &error)});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(error.icon, QMessageBox::Critical);
    // The error text must begin with the open message naming b's full path and end with a full
    // stop; the middle is left unchecked.
    QVERIFY2(error.text.startsWith("ファイル \"" + b_ + "\" は開けません。"), qPrintable(error.text));
    QVERIFY(error.text.endsWith('.'));
    QCOMPARE(form.State()->LoadedCount, 1);
    QCOMPARE(form.State()->LoadedFiles, std::vector<std::string>{Native(a_)});
    // After the failure both the load and export buttons stay enabled.
    QVERIFY(form.Button1->isEnabled() && form.Button2->isEnabled());
  }

  // Two sources whose first report exists already: one question, answered in every way.
  void exportAnswers_data() {
    // how picks the answer to the overwrite question: 0 clicks Yes, 1 presses Return, 2 clicks No,
    // 3 presses Esc, 4 closes the box; overwrite says whether the batch went on.
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("Yes overwrites that report and every later one") << 0 << true;
    QTest::newRow("Return takes the default, Yes") << 1 << true;
    QTest::newRow("No stops the batch") << 2 << false;
    QTest::newRow("Esc stops the batch") << 3 << false;
    QTest::newRow("closing the question stops the batch") << 4 << false;
  }
  void exportAnswers() {
    QFETCH(int, how);
    QFETCH(bool, overwrite);
    TForm1 form;
    {
      // Both a and b are loaded, so the batch has a report after a's that the answer decides
      // about.
      ModalAnswerer answers({PickFiles({a_, b_})});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    // a's report already exists with "old\r\n", so the first report of the batch meets the
    // question; b's report does not exist yet.
    const QString existing = WriteFile(out_ + "/a.fs2_XSTR.txt", "old\r\n");
    BoxSeen question, message;
    // Return is expected to act like Yes, so Yes must be the box's default button; Esc and closing
    // must act like No.
    const Step answer[] = {ClickBoxButton("はい(&Y)", &question), PressKey(Qt::Key_Return, &question),
                           ClickBoxButton("いいえ(&N)", &question),
                           PressKey(Qt::Key_Escape, &question), CloseWindow(&question)};
    QString openedOn;
    // Three steps in order: the folder chooser, the one overwrite question, then the closing
    // message; any further question would be counted by Unexpected.
    ModalAnswerer answers({ChooseFolder(out_, &openedOn), answer[how], ClickBoxButton("OK", &message)});
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(answers.Unexpected(), 0);

    QCOMPARE(openedOn, QDir::currentPath());  // the first export opens on the current folder
    QCOMPARE(question.title, QStringLiteral("確認"));
    // The question names the existing report's full path and asks once for this file and all later
    // ones.
    QCOMPARE(question.text, "ファイル「" + existing + "」は既に存在します。"
                            "これ以降のファイルを全て上書きしますか？");
    QCOMPARE(message.text, overwrite ? kCompleted : kStopped);
    QCOMPARE(message.icon, QMessageBox::NoIcon);
    // The old content survives exactly when the batch stopped; b's report exists only when it went
    // on, so a stop at a's question writes nothing after it.
    QCOMPARE(ReadFile(existing) == "old\r\n", !overwrite);
    QCOMPARE(QFile::exists(out_ + "/b.fs2_XSTR.txt"), overwrite);
    // The export folder is remembered only by a batch that completed; a stopped one leaves
    // LastSaveDir empty.
    QCOMPARE(form.State()->LastSaveDir, overwrite ? Native(out_) : std::string());
  }

  // Cancelling the folder chooser: no message, nothing written; a completed export is
  // remembered and the next one opens on its folder.
  void exportFolder_data() {
    // Three ways of leaving the folder chooser without choosing: its Cancel button, Esc, and
    // closing it.
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("closing the chooser") << 2;
  }
  void exportFolder() {
    QFETCH(int, how);
    TForm1 form;
    {
      // A load and a completed export into out_ set the remembered export folder that the
      // cancelled chooser must open on.
      ModalAnswerer answers({PickFiles({a_})});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
    }
    {
      ModalAnswerer answers({ChooseFolder(out_), ClickBoxButton("OK")});
      QTest::mouseClick(form.Button2, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    // The report from the completed export is removed, so any file found afterwards must come from
    // the cancelled export.
    QVERIFY(QFile::remove(out_ + "/a.fs2_XSTR.txt"));
    QString openedOn;
    ModalAnswerer answers({[how, &openedOn](QWidget* w) {
      auto* chooser = qobject_cast<tarnex::ui::OutputFolderDialog*>(w);
      // A modal window other than the folder chooser is closed and the step ends; the lambda
      // returns void, so the comma expression discards close()'s bool.
      if (chooser == nullptr) return w->close(), void();
      // Read before answering, the selected folder is the folder the chooser opened on.
      openedOn = chooser->SelectedFolder();
      if (how == 0) {
        // The chooser's Cancel button is found by its translated caption among all its push
        // buttons.
        for (auto* button : chooser->findChildren<QPushButton*>()) {
          if (button->text() == QStringLiteral("キャンセル")) button->click();
        }
      }
      if (how == 1) QTest::keyClick(chooser, Qt::Key_Escape);
      if (how == 2) chooser->close();
    }});
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(answers.Unexpected(), 0);
    // The chooser opens on the folder of the completed export, and the cancel leaves that
    // remembered folder unchanged.
    QCOMPARE(openedOn, out_);
    QCOMPARE(form.State()->LastSaveDir, Native(out_));
    QVERIFY(!QFile::exists(out_ + "/a.fs2_XSTR.txt"));
  }

  // The form lives on the stack, so clicking Button3 can only hide it; the state pointer is still
  // valid afterwards.
  void button3Closes() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(form.State() != nullptr);  // closing does not destroy the window or its state
  }

  // The context menu writes translated reports back: two folder choosers with their own
  // prompts, then the completion message, or the error box with the problems and nothing
  // written.
  void writeBackFromTheContextMenu() {
    TForm1 form;
    // The menu is the form's own action list, so each context menu item is reached and triggered
    // as a QAction.
    QCOMPARE(form.contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(form.actions().contains(form.WriteBackAction));
    QCOMPARE(form.WriteBackAction->text(),
             QStringLiteral("翻訳したテキストファイルを元のファイルに書き戻す(&W)..."));
    {
      // With nothing loaded, the write-back shows one message box and no chooser.
      BoxSeen nothing;
      ModalAnswerer answers({ClickBoxButton("OK", &nothing)});
      form.WriteBackAction->trigger();
      QVERIFY(answers.Done());
      QVERIFY2(nothing.text.startsWith("読み込まれたファイルがありません。"), qPrintable(nothing.text));
    }
    {
      // One answerer serves both clicks: the load's file chooser, the export's folder chooser,
      // then the export's completion box, in that order.
      ModalAnswerer answers({PickFiles({a_}), ChooseFolder(out_), ClickBoxButton("OK")});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QTest::mouseClick(form.Button2, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    const QString report = out_ + "/a.fs2_XSTR.txt";
    // The report's XSTR statement for a is edited in place, so write-back should change "A" to
    // "Alpha" in the source.
    QByteArray edited = ReadFile(report);
    edited.replace("XSTR(\"A\", 1)", "XSTR(\"Alpha\", 1)");
    WriteFile(report, edited);
    QVERIFY(QDir(dir_.path()).mkdir("merged"));
    const QString merged = dir_.filePath("merged");

    QStringList prompts;
    // choose wraps ChooseFolder and records the prompt of each folder chooser; folder is captured
    // by value because the argument is a temporary, and prompts by reference, so it must outlive
    // the answerer.
    const auto choose = [&prompts](const QString& folder) -> Step {
      return [&prompts, folder](QWidget* window) {
        if (auto* dialog = qobject_cast<tarnex::ui::OutputFolderDialog*>(window)) {
          prompts << dialog->Prompt()->text();
        }
        ChooseFolder(folder)(window);
      };
    };
    BoxSeen done;
    {
      // The first chooser picks the reports' folder, the second the folder the written-back
      // sources go to.
      ModalAnswerer answers({choose(out_), choose(merged), ClickBoxButton("OK", &done)});
      form.WriteBackAction->trigger();
      QVERIFY(answers.Done());
      QCOMPARE(answers.Unexpected(), 0);
    }
    QCOMPARE(prompts, (QStringList{
                          "翻訳したテキストファイル（_XSTR.txt）のあるフォルダを選択してください。",
                          "書き戻したファイルを保存するフォルダを選択してください。"}));
    // The summary counts zero errors, zero warnings, and 1 of 1 texts changed.
    QCOMPARE(done.text, QStringLiteral("翻訳したテキストを元のファイルに書き戻しました。\n"
                                       "エラー 0 件、警告 0 件、テキスト 1 個のうち 1 個が変更されています"));
    // The written-back source keeps the CRLF line ending with only the text replaced.
    QCOMPARE(ReadFile(merged + "/a.fs2"), QByteArray("$Name: XSTR(\"Alpha\", 1)\r\n"));

    // Renaming $Name to $NAME makes the report's statement fail, and the earlier result is removed
    // so the check below proves a failed write-back writes nothing.
    edited.replace("$Name", "$NAME");
    WriteFile(report, edited);
    QFile::remove(merged + "/a.fs2");
    BoxSeen error;
    {
      ModalAnswerer answers({ChooseFolder(out_), ChooseFolder(merged), ClickBoxButton("OK", &error)});
      form.WriteBackAction->trigger();
      QVERIFY(answers.Done());
    }
    QCOMPARE(error.icon, QMessageBox::Critical);
    QVERIFY2(error.text.contains("a.fs2_XSTR.txt 5行目: XSTR文のテキスト"), qPrintable(error.text));
    QVERIFY(!QFile::exists(merged + "/a.fs2"));
  }

  // The pack item writes the translations of the reports as tstrings_ja-tlc.tbm with its
  // definition into the folder chosen second; a report with an error goes to the error box.
  void packFromTheContextMenu() {
    TForm1 form;
    // The pack item must come right after the PO item in the form's action list.
    QCOMPARE(form.actions().indexOf(form.PackAction), form.actions().indexOf(form.PoAction) + 1);
    QCOMPARE(form.PackAction->text(), QStringLiteral("FSO用の翻訳テーブル(-tlc.tbm)を書き出す..."));
    {
      ModalAnswerer answers({PickFiles({a_}), ChooseFolder(out_), ClickBoxButton("OK")});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QTest::mouseClick(form.Button2, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    const QString report = out_ + "/a.fs2_XSTR.txt";
    QByteArray edited = ReadFile(report);
    edited.replace("XSTR(\"A\", 1)", "XSTR(\"Alpha\", 1)");
    WriteFile(report, edited);
    QVERIFY(QDir(dir_.path()).mkdir("pack"));
    const QString pack = dir_.filePath("pack");
    BoxSeen done;
    {
      // The first chooser picks the reports' folder, the second the folder the table is written
      // to.
      ModalAnswerer answers({ChooseFolder(out_), ChooseFolder(pack), ClickBoxButton("OK", &done)});
      form.PackAction->trigger();
      QVERIFY(answers.Done());
    }
    QVERIFY2(done.text.contains("1 件の訳"), qPrintable(done.text));
    // The table has a #Japanese header, a comment line naming the source, entry 1 with the
    // translation, and #End, all with CRLF line endings.
    QCOMPARE(ReadFile(pack + "/tstrings_ja-tlc.tbm"),
             QByteArray("#Japanese\r\n\r\n; a.fs2\r\n1, \"Alpha\"\r\n\r\n#End\r\n"));
    // Only the companion -lcl.tbm's existence is checked, not its content.
    QVERIFY(QFile::exists(pack + "/tstrings_ja-lcl.tbm"));
    // Packing reads the source but leaves it unchanged.
    QCOMPARE(ReadFile(a_), QByteArray("$Name: XSTR(\"A\", 1)\r\n"));

    // With the report's statement broken again, the pack shows the error box and writes no table.
    edited.replace("$Name", "$NAME");
    WriteFile(report, edited);
    QFile::remove(pack + "/tstrings_ja-tlc.tbm");
    BoxSeen error;
    {
      ModalAnswerer answers({ChooseFolder(out_), ChooseFolder(pack), ClickBoxButton("OK", &error)});
      form.PackAction->trigger();
      QVERIFY(answers.Done());
    }
    QCOMPARE(error.icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(pack + "/tstrings_ja-tlc.tbm"));
  }

  // A translation the game would cut is written, and the completion box lists its warning
  // with the write-back's other problems.
  void theCompletionBoxListsATextOverItsFieldsLimit() {
    // A load and an export give the report that is then edited.
    TForm1 form;
    {
      ModalAnswerer answers({PickFiles({a_}), ChooseFolder(out_), ClickBoxButton("OK")});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QTest::mouseClick(form.Button2, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    const QString report = out_ + "/a.fs2_XSTR.txt";
    QByteArray edited = ReadFile(report);
    // 32 bytes of 'n' is one byte over the 31-byte limit the warning names.
    const QByteArray name(32, 'n');
    edited.replace("XSTR(\"A\", 1)", "XSTR(\"" + name + "\", 1)");
    WriteFile(report, edited);
    QVERIFY(QDir(dir_.path()).mkdir("merged"));
    const QString merged = dir_.filePath("merged");
    BoxSeen done;
    {
      ModalAnswerer answers({ChooseFolder(out_), ChooseFolder(merged), ClickBoxButton("OK", &done)});
      form.WriteBackAction->trigger();
      QVERIFY(answers.Done());
      QCOMPARE(answers.Unexpected(), 0);
    }
    QCOMPARE(done.text, QStringLiteral("翻訳したテキストを元のファイルに書き戻しました。\n"
                                       "エラー 0 件、警告 1 件、テキスト 1 個のうち 1 個が変更されています\n"
                                       "a.fs2_XSTR.txt 5行目: 「$Name:」はゲームでは 31 バイトまでです（この訳は 32 バイト）"));
    // A warning does not stop the write: the whole 32-byte text reaches the merged source uncut.
    QCOMPARE(ReadFile(merged + "/a.fs2"), "$Name: XSTR(\"" + name + "\", 1)\r\n");
  }

  // The context menu's numbering: the loaded sources, numbered, go into the folder chosen with
  // their #default table, and its summary into the completion message; a folder of a source is
  // refused with nothing written.
  void idsFromTheContextMenu() {
    TForm1 form;
    QVERIFY(form.actions().contains(form.IdsAction));
    // The numbering item must sit right after the write-back item in the action list.
    QCOMPARE(form.actions().indexOf(form.IdsAction), form.actions().indexOf(form.WriteBackAction) + 1);
    QCOMPARE(form.IdsAction->text(), QStringLiteral("XSTR番号を振る(&I)..."));
    {
      BoxSeen nothing;
      ModalAnswerer answers({ClickBoxButton("OK", &nothing)});
      form.IdsAction->trigger();
      QVERIFY(answers.Done());
      QVERIFY2(nothing.text.startsWith("読み込まれたファイルがありません。"), qPrintable(nothing.text));
    }
    // c holds an "A" statement already numbered 1 and a "C" statement with -1; with a's statement
    // that makes 3 statements, and the one still to be numbered gets 2, the next after 1.
    const QString c = WriteFile(dir_.filePath("c.fs2"), "$Name: XSTR(\"A\", 1)\r\n$Alt: XSTR(\"C\", -1)\r\n");
    {
      ModalAnswerer answers({PickFiles({a_, c})});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    BoxSeen refused;
    {
      // Choosing the sources' own folder is refused with the error box, and out_ stays empty.
      ModalAnswerer answers({ChooseFolder(dir_.path()), ClickBoxButton("OK", &refused)});
      form.IdsAction->trigger();
      QVERIFY(answers.Done());
    }
    QCOMPARE(refused.icon, QMessageBox::Critical);
    QVERIFY2(refused.text.startsWith("書き戻し先のフォルダ「"), qPrintable(refused.text));
    QCOMPARE(QDir(out_).entryList(QDir::Files), QStringList());

    QString prompt;
    // Only one folder chooser opens for numbering, so a single prompt string is kept.
    const auto choose = [&prompt](const QString& folder) -> Step {
      return [&prompt, folder](QWidget* window) {
        if (auto* dialog = qobject_cast<tarnex::ui::OutputFolderDialog*>(window)) prompt = dialog->Prompt()->text();
        ChooseFolder(folder)(window);
      };
    };
    BoxSeen done;
    {
      ModalAnswerer answers({choose(out_), ClickBoxButton("OK", &done)});
      form.IdsAction->trigger();
      QVERIFY(answers.Done());
      QCOMPARE(answers.Unexpected(), 0);
    }
    QCOMPARE(prompt, QStringLiteral("番号を振ったファイルを保存するフォルダを選択してください。"));
    // The summary traces the numbers of c.fs2 above: 1 of 3 statements numbered, 1 new number in
    // the range 2 to 2, no reused numbers and no overlaps.
    QCOMPARE(done.text, QStringLiteral("XSTR番号を振りました。\n"
                                       "番号を振る文 1 個（文 3 個のうち）: 新しい番号 1 個（2～2）、"
                                       "既にある番号を使う文 0 個、番号の重なり 0 件"));
    // The table's name takes the name of the sources' folder: a folder named xyz gives
    // tstrings_xyz-tlc.tbm.
    const QString table = "tstrings_" + QFileInfo(dir_.path()).fileName() + "-tlc.tbm";
    // entryList sorts by name, so the two sources come before the table.
    QCOMPARE(QDir(out_).entryList(QDir::Files), (QStringList{"a.fs2", "c.fs2", table}));
    // Only the -1 is replaced; the statement already numbered 1 is kept.
    QCOMPARE(ReadFile(out_ + "/c.fs2"), QByteArray("$Name: XSTR(\"A\", 1)\r\n$Alt: XSTR(\"C\", 2)\r\n"));
    // Each source has its own comment line in the table; id 1 appears once, under a.fs2, although
    // c.fs2 uses it too.
    QCOMPARE(ReadFile(out_ + "/" + table),
             QByteArray("#default\r\n\r\n; a.fs2\r\n1, \"A\"\r\n\r\n; c.fs2\r\n2, \"C\"\r\n\r\n#End\r\n"));
  }

  // The UTF-8 check item switches the session's encoding and is remembered between runs.
  void utf8CheckItemIsRemembered() {
    QTemporaryDir settings;
    // The user-scope settings are redirected into a temporary folder, so the remembered choice is
    // read back from there and not from the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    {
      // The first form is destroyed at the end of this scope, before again is built, so again can
      // only read the choice from the settings.
      TForm1 form;
      QVERIFY(form.actions().contains(form.Utf8Action));
      QCOMPARE(form.Utf8Action->text(), QStringLiteral("UTF-8のファイルとして扱う"));
      QVERIFY(form.Utf8Action->isCheckable());
      QVERIFY(!form.Utf8Action->isChecked());
      QCOMPARE(form.State()->Encoding, tarnex::ReportEncoding::Cp932);
      form.Utf8Action->trigger();
      QCOMPARE(form.State()->Encoding, tarnex::ReportEncoding::Utf8);
    }
    TForm1 again;
    QVERIFY(again.Utf8Action->isChecked());
    QCOMPARE(again.State()->Encoding, tarnex::ReportEncoding::Utf8);
    // Triggering again unchecks the item, and a further temporary form reads UTF-8 back as off.
    again.Utf8Action->trigger();
    QCOMPARE(TForm1().State()->Encoding, tarnex::ReportEncoding::Cp932);
  }

  // The PO check item switches the session to catalogs and the notes to their names, is
  // remembered between runs, and unchecked gives the notes back exactly as designed.
  void poCheckItemIsRemembered() {
    QTemporaryDir settings;
    // The settings are redirected the same way, so the PO choice starts unchecked.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const QString suffix = QStringLiteral("(書き出されるファイル名の末尾には「_XSTR.txt」が追加されます。)");
    const QString example = QStringLiteral("(例：「Mission1.fs2_XSTR.txt」)");
    {
      TForm1 form;
      QVERIFY(form.actions().contains(form.PoAction));
      QCOMPARE(form.actions().indexOf(form.PoAction), form.actions().indexOf(form.Utf8Action) + 1);
      QCOMPARE(form.PoAction->text(),
               QStringLiteral("翻訳ファイルをPO形式で扱う（Poedit などの翻訳ツール用）"));
      QVERIFY(form.PoAction->isCheckable());
      QVERIFY(!form.PoAction->isChecked());
      // The session's form is compared by address with the two shared form objects the core hands
      // out.
      QVERIFY(form.State()->Form == &tarnex::ReportForm());
      QCOMPARE(form.Label1->text(), suffix);
      form.PoAction->trigger();
      QVERIFY(form.State()->Form == &tarnex::CheckedForm());
      QCOMPARE(form.Label1->text(), QStringLiteral("(書き出されるファイル名の末尾には「.po」が追加されます。)"));
      QCOMPARE(form.Label2->text(), QStringLiteral("(例：「Mission1.fs2.po」)"));
      const QFontMetrics metrics(form.Label1->font());
      // Label2 must be wide enough for the PO example, measured with Label1's font.
      QVERIFY(form.Label2->width() >= metrics.boundingRect(form.Label2->text()).width());
    }
    TForm1 again;
    QVERIFY(again.PoAction->isChecked());
    QVERIFY(again.State()->Form == &tarnex::CheckedForm());
    QCOMPARE(again.Label2->text(), QStringLiteral("(例：「Mission1.fs2.po」)"));
    QCOMPARE(again.State()->Encoding, tarnex::ReportEncoding::Cp932);  // the items are apart
    again.PoAction->trigger();
    QCOMPARE(again.Label1->text(), suffix);
    QCOMPARE(again.Label2->text(), example);
    TForm1 plain;
    // A new form built after unchecking must have the same Label1 geometry as a fresh default
    // form, and Label2 back at its designed place (8, 88).
    QCOMPARE(plain.Label1->geometry(), TForm1().Label1->geometry());
    QVERIFY(plain.State()->Form == &tarnex::ReportForm());
    QCOMPARE(plain.Label2->text(), example);
    QCOMPARE(plain.Label2->pos(), QPoint(8, 88));
  }

  // With the PO item the middle button writes NAME.po, the write-back reads it back with its
  // own prompt and says the catalog's counts; the write-back's report folder is remembered
  // for the next one apart from the export's folder.
  void catalogsFromTheWindow() {
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    TForm1 form;
    // The PO item is checked before anything is loaded, so the export writes catalogs.
    form.PoAction->trigger();
    BoxSeen exported;
    {
      ModalAnswerer answers({PickFiles({a_}), ChooseFolder(out_), ClickBoxButton("OK", &exported)});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QTest::mouseClick(form.Button2, Qt::LeftButton);
      QVERIFY(answers.Done());
      QCOMPARE(answers.Unexpected(), 0);
    }
    QCOMPARE(exported.text, kCompleted);
    // With PO checked the export writes NAME.po and no _XSTR.txt report.
    QVERIFY(!QFile::exists(out_ + "/a.fs2_XSTR.txt"));
    QByteArray catalog = ReadFile(out_ + "/a.fs2.po");
    const QString header = QString::fromUtf8(catalog);
    // The raw strings match the backslash-n escape that ends each quoted header line; the date has
    // a numeric UTC offset and the generator a three-part version.
    QVERIFY2(header.contains(QRegularExpression(
                 R"("PO-Revision-Date: \d{4}-\d\d-\d\d \d\d:\d\d[+-]\d{4}\\n")")),
             qPrintable(header));
    QVERIFY2(header.contains(QRegularExpression(R"("X-Generator: TARNEX \d+\.\d+\.\d+\\n")")),
             qPrintable(header));
    QVERIFY2(header.contains("\"Language: ja\\n\""), qPrintable(header));
    // Each text becomes an entry with an empty msgstr; the translated catalog goes into its own
    // folder so the write-back must be pointed there, not at the export's folder.
    QVERIFY(catalog.contains("msgid \"A\"\nmsgstr \"\"\n"));
    catalog.replace("msgid \"A\"\nmsgstr \"\"\n", "msgid \"A\"\nmsgstr \"Alpha\"\n");
    QVERIFY(QDir(dir_.path()).mkdir("catalogs") && QDir(dir_.path()).mkdir("merged"));
    const QString catalogs = dir_.filePath("catalogs");
    const QString merged = dir_.filePath("merged");
    WriteFile(catalogs + "/a.fs2.po", catalog);

    QStringList prompts;
    QString openedOn;
    // This choose also passes an optional pointer on to ChooseFolder, to record where each chooser
    // opened.
    const auto choose = [&prompts](const QString& folder, QString* opened = nullptr) -> Step {
      return [&prompts, folder, opened](QWidget* window) {
        if (auto* dialog = qobject_cast<tarnex::ui::OutputFolderDialog*>(window)) {
          prompts << dialog->Prompt()->text();
        }
        ChooseFolder(folder, opened)(window);
      };
    };
    BoxSeen done;
    QString outputOpenedOn;
    {
      ModalAnswerer answers({choose(catalogs, &openedOn), choose(merged, &outputOpenedOn),
                             ClickBoxButton("OK", &done)});
      form.WriteBackAction->trigger();
      QVERIFY(answers.Done());
      QCOMPARE(answers.Unexpected(), 0);
    }
    QCOMPARE(openedOn, out_);  // the first write-back opens on the export's folder
    QCOMPARE(outputOpenedOn, dir_.path());  // and its output on the sources', never the catalogs'
    QCOMPARE(prompts, (QStringList{"翻訳ファイル（.po）のあるフォルダを選択してください。",
                                   "書き戻したファイルを保存するフォルダを選択してください。"}));
    QCOMPARE(done.text, QStringLiteral("翻訳したテキストを元のファイルに書き戻しました。\n"
                                       "翻訳済み 1 件、あいまい 0 件、未翻訳 0 件。"
                                       "エラー 0 件、警告 0 件、テキスト 1 個のうち 1 個が変更されています"));
    QCOMPARE(ReadFile(merged + "/a.fs2"), QByteArray("$Name: XSTR(\"Alpha\", 1)\r\n"));
    // The write-back remembers its catalogs' folder apart from the export's, which stays at out_.
    QCOMPARE(form.State()->LastReportDir, Native(catalogs));
    QCOMPARE(form.State()->LastSaveDir, Native(out_));

    // The next export still opens on its own folder, the next write-back on the catalogs'.
    QString exportOpenedOn;
    {
      // a.fs2.po now exists in out_, so the export asks the overwrite question; it is answered
      // Yes, then the completion box is closed.
      ModalAnswerer answers({ChooseFolder(out_, &exportOpenedOn), ClickBoxButton("はい(&Y)"),
                             ClickBoxButton("OK")});
      QTest::mouseClick(form.Button2, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    QCOMPARE(exportOpenedOn, out_);
    openedOn.clear();
    {
      // Esc on the write-back's first chooser ends the write-back after recording where that
      // chooser opened.
      ModalAnswerer answers({[&openedOn](QWidget* window) {
        auto* chooser = qobject_cast<tarnex::ui::OutputFolderDialog*>(window);
        if (chooser != nullptr) openedOn = chooser->SelectedFolder();
        QTest::keyClick(window, Qt::Key_Escape);
      }});
      form.WriteBackAction->trigger();
      QVERIFY(answers.Done());
      QCOMPARE(answers.Unexpected(), 0);
    }
    QCOMPARE(openedOn, catalogs);
    // The output chooser opens on the folder chosen for it the last time.
    outputOpenedOn.clear();
    {
      // The first chooser is answered normally and the second only recorded and left with Esc.
      const Step cancel = [&outputOpenedOn](QWidget* window) {
        auto* chooser = qobject_cast<tarnex::ui::OutputFolderDialog*>(window);
        if (chooser != nullptr) outputOpenedOn = chooser->SelectedFolder();
        QTest::keyClick(window, Qt::Key_Escape);
      };
      ModalAnswerer answers({ChooseFolder(catalogs), cancel});
      form.WriteBackAction->trigger();
      QVERIFY(answers.Done());
      QCOMPARE(answers.Unexpected(), 0);
    }
    // The output chooser opens on merged, the folder chosen for it last time.
    QCOMPARE(outputOpenedOn, merged);
    // The item is unchecked before the form is destroyed.
    form.PoAction->trigger();
  }

  // The write-back's menu item names the files of the form in force: the reports, or with the
  // PO item (checked now or in an earlier run) the catalogs.
  void writeBackItemNamesTheForm_data() {
    // checkedBefore seeds the saved PO choice before the form is built; toggles is how often the
    // item is triggered after.
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<QString>("item");
    const QString reports = QStringLiteral("翻訳したテキストファイルを元のファイルに書き戻す(&W)...");
    const QString catalogs = QStringLiteral("翻訳したPOファイルを元のファイルに書き戻す(&W)...");
    QTest::newRow("reports") << false << 0 << reports;
    QTest::newRow("the PO item checked") << false << 1 << catalogs;
    QTest::newRow("and unchecked again") << false << 2 << reports;
    QTest::newRow("checked in an earlier run") << true << 0 << catalogs;
    QTest::newRow("checked before, unchecked now") << true << 1 << reports;
  }
  void writeBackItemNamesTheForm() {
    QFETCH(bool, checkedBefore);
    QFETCH(int, toggles);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // The rows expect a form built with this value set to true to start with the PO item checked.
    QSettings().setValue(QStringLiteral("po"), checkedBefore);
    TForm1 form;
    // An odd number of toggles flips the item from its saved state, an even number restores it.
    for (int k = 0; k < toggles; ++k) form.PoAction->trigger();
    QTEST(form.WriteBackAction->text(), "item");
    QVERIFY(form.actions().contains(form.WriteBackAction));
    QCOMPARE(form.PoAction->text(),
             QStringLiteral("翻訳ファイルをPO形式で扱う（Poedit などの翻訳ツール用）"));
    // The item is left unchecked before the form is destroyed.
    form.PoAction->setChecked(false);
  }

  // The catalog write-back's boxes: the summary counts every text of the source, and a fault of
  // an entry that several statements share is listed once, with their count. The source has A
  // (or "A $f") twice, B once and an empty text; the catalog's msgstrs are on lines 5 and 8.
  // The error box ends its text with a full stop.
  void catalogWriteBackBoxes_data() {
    // The source has four statements: a with id 1, B with 2, a again with 3, and an empty text
    // with 4; the empty text gets no entry in the catalog.
    QTest::addColumn<QByteArray>("a");        // the text of the two statements
    QTest::addColumn<QByteArray>("msgstrA");  // as the catalog has them, escapes and all
    QTest::addColumn<QByteArray>("msgstrB");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    const QString done = QStringLiteral("翻訳したテキストを元のファイルに書き戻しました。\n");
    const QString refused =
        QStringLiteral("書き戻せませんでした。何も書き込んでいません。問題が 1 件あります:\n");
    const QString quote =
        QStringLiteral("テキスト中の\"でテキストが終わってしまいます。\"は$quoteと書いてください");
    // 2 untranslated entries (a and B) but 4 texts counted, and none changed.
    QTest::newRow("untranslated")
        << QByteArray("A") << QByteArray() << QByteArray() << false
        << done + QStringLiteral("翻訳済み 0 件、あいまい 0 件、未翻訳 2 件。"
                                 "エラー 0 件、警告 0 件、テキスト 4 個のうち 0 個が変更されています");
    // Translating the one entry shared by statements 1 and 3 changes 2 of the 4 texts.
    QTest::newRow("an entry of two statements")
        << QByteArray("A") << QByteArray("Alpha") << QByteArray() << false
        << done + QStringLiteral("翻訳済み 1 件、あいまい 0 件、未翻訳 1 件。"
                                 "エラー 0 件、警告 0 件、テキスト 4 個のうち 2 個が変更されています");
    QTest::newRow("a quote in an entry of two")
        << QByteArray("A") << QByteArray("Al\\\"pha") << QByteArray("Bravo") << true
        << refused + "a.fs2.po 5" + QStringLiteral("行目: ") + quote +
               QStringLiteral("（この訳が入る 2 か所）.");
    QTest::newRow("a quote in an entry of one")
        << QByteArray("A") << QByteArray("Alpha") << QByteArray("Bra\\\"vo") << true
        << refused + "a.fs2.po 8" + QStringLiteral("行目: ") + quote + ".";
    // Losing the $f token of a's text is a warning, listed once with its 2 places; the write-back
    // still goes on.
    QTest::newRow("a token lost in an entry of two")
        << QByteArray("A $f") << QByteArray("Alpha") << QByteArray() << false
        << done + QStringLiteral("翻訳済み 1 件、あいまい 0 件、未翻訳 1 件。"
                                 "エラー 0 件、警告 1 件、テキスト 4 個のうち 2 個が変更されています\n"
                                 "a.fs2.po 5行目: 元のテキストにある「$f」が翻訳にありません"
                                 "（この訳が入る 2 か所）");
  }
  void catalogWriteBackBoxes() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, msgstrA);
    QFETCH(QByteArray, msgstrB);
    QFETCH(bool, error);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // The source written here replaces the a.fs2 that init wrote.
    const QString source = WriteFile(dir_.filePath("a.fs2"),
                                     "$Name: XSTR(\"" + a + "\", 1)\r\n$Desc: XSTR(\"B\", 2)\r\n"
                                     "$Name: XSTR(\"" + a + "\", 3)\r\n$Empty: XSTR(\"\", 4)\r\n");
    QVERIFY(QDir(dir_.path()).mkdir("catalogs") && QDir(dir_.path()).mkdir("merged"));
    WriteFile(dir_.filePath("catalogs/a.fs2.po"),
              "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
              "msgid \"" + a + "\"\nmsgstr \"" + msgstrA + "\"\n\n"
              "msgid \"B\"\nmsgstr \"" + msgstrB + "\"\n");
    TForm1 form;
    form.PoAction->trigger();
    // The source is loaded through the session directly, so no file chooser opens and the answerer
    // needs only three steps.
    form.State()->LoadSourceFiles({Native(source)});
    BoxSeen box;
    {
      ModalAnswerer answers({ChooseFolder(dir_.filePath("catalogs")),
                             ChooseFolder(dir_.filePath("merged")), ClickBoxButton("OK", &box)});
      form.WriteBackAction->trigger();
      QVERIFY(answers.Done());
      QCOMPARE(answers.Unexpected(), 0);
    }
    QCOMPARE(box.icon, error ? QMessageBox::Critical : QMessageBox::NoIcon);
    QTEST(box.text, "text");
    // The merged source is written only when the write-back reported no error.
    QCOMPARE(QFile::exists(dir_.filePath("merged/a.fs2")), !error);
    form.PoAction->trigger();
  }

  // Dropping files loads them exactly as picking them would: same order, same remembered
  // folder, same limit and errors, and no chooser.
  void dropFiles_data() {
    // what: 0 drops b then a, 1 drops b and a missing file, 2 drops 1002 copies of a, 3 drops b
    // with a web address.
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<QString>("error");
    QTest::newRow("two local files load in the order dropped") << 0 << true << 2 << "";
    QTest::newRow("a missing file shows the open error and keeps the loaded set")
        << 1 << true << 1 << "ファイル \"%1\" は開けません。";
    QTest::newRow("more files than slots are refused")
        << 2 << true << 1 << "一度に読み込めるファイルは1001個までです (選択されたファイル: 1002個)";
    QTest::newRow("a web address is not taken") << 3 << false << 1 << "";
  }
  void dropFiles() {
    QFETCH(int, what);
    QFETCH(QString, error);
    TForm1 form;
    // A first drop of a loads one file; its count is polled so the load may finish after the drop
    // returns.
    QVERIFY(DropOn(form, {QUrl::fromLocalFile(a_)}));
    QTRY_COMPARE(form.State()->LoadedCount, 1);

    QList<QUrl> urls;
    const QString missing = dir_.filePath("missing.fs2");
    if (what == 0) urls = {QUrl::fromLocalFile(b_), QUrl::fromLocalFile(a_)};
    if (what == 1) urls = {QUrl::fromLocalFile(b_), QUrl::fromLocalFile(missing)};
    if (what == 2) {
      for (int k = 0; k < 1002; ++k) urls << QUrl::fromLocalFile(a_);
    }
    if (what == 3) urls = {QUrl::fromLocalFile(b_), QUrl("https://example.org/b.fs2")};
    BoxSeen seen;
    // With no error expected the answerer gets no steps, so any modal window that opens is counted
    // by Unexpected.
    ModalAnswerer answers(error.isEmpty() ? std::vector<Step>{}
                                          : std::vector<Step>{ClickBoxButton("OK", &seen)});
    QTEST(DropOn(form, urls), "taken");
    if (!error.isEmpty()) {
      QTRY_VERIFY(answers.Done());
      QCOMPARE(seen.icon, QMessageBox::Critical);
      // %1 is filled with the missing file's path; the limit message has no %1, and QString::arg
      // then returns it unchanged.
      QVERIFY2(seen.text.startsWith(error.arg(missing)), qPrintable(seen.text));
    }
    // Polled for the same reason as above: drop order b, a gives 2, every other row keeps the 1
    // from a.
    QTRY_COMPARE(form.State()->LoadedCount, what == 0 ? 2 : 1);
    QTEST(form.State()->LoadedCount, "loaded");
    QCOMPARE(answers.Unexpected(), 0);  // no chooser opened
    // Drops remember the folder of the dropped files as picking does.
    QCOMPARE(form.State()->LastOpenDir, Native(dir_.path()));
    if (what == 0) {
      // The chosen and loaded lists both keep the drop order, b before a.
      QCOMPARE(form.State()->ChosenFiles, (std::vector<std::string>{Native(b_), Native(a_)}));
      QCOMPARE(form.State()->LoadedFiles, form.State()->ChosenFiles);
    }
  }

 private:
  // One temporary folder for the whole test object; cleanup empties and recreates it, and init
  // resets the three paths in it.
  QTemporaryDir dir_;
  QString a_, b_, out_;
};

// The test class is declared in this .cpp file, so its moc output is included here for Q_OBJECT to
// link.
QTEST_MAIN(MainFormTest)
#include "tst_main_form.moc"
