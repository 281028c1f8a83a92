// The message boxes and the error display: what they show, how they are answered, and the
// application title that captions them.

#include <QTest>
#include <new>

#include "core/platform/errors.h"
#include "modal_answerer.h"
#include "ui/error_display.h"
#include "ui/message_boxes.h"
#include "ui_test_support.h"

using namespace tarnex::ui;
using namespace tarnex::ui::test;

class MessageBoxesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // cleanup runs after every test function and every data row, and QTRY_VERIFY keeps polling until
  // each box a row opened has closed, so a box left on screen fails that row instead of turning up
  // in the next one.
  void cleanup() { QTRY_VERIFY(VisibleTopLevels().isEmpty()); }

  // Each row pairs a program path with the title ApplicationTitle derives from it: the folder part
  // and the last extension go, the first character is kept, and ASCII capitals after it are
  // lowered. For example "/home/a.b/TarNex.Tool.bin" loses "/home/a.b/" and ".bin", which leaves
  // "TarNex.Tool"; lowering then gives "Tarnex.tool".
  void applicationTitle_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::newRow("a lower-case name stays as it is") << "/usr/bin/tarnex" << "tarnex";
    QTest::newRow("capitals after the first character are lowered")
        << "/opt/TARNEX.EXE" << "Tarnex";
    QTest::newRow("a lower first character is not raised") << "/opt/tARNEX" << "tarnex";
    QTest::newRow("only the last extension goes; dots in folders do not count")
        << "/home/a.b/TarNex.Tool.bin" << "Tarnex.tool";
    QTest::newRow("a first letter outside ASCII stays as it is") << "/opt/ÄRGER.bin" << "Ärger";
    QTest::newRow("only ASCII capitals are lowered, as in the Windows program")
        << "/opt/TÄRGER" << "TÄrger";
  }
  void applicationTitle() {
    QFETCH(QString, program);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(program), title);
  }

  // The rows pin down ErrorBoxText's rule: a '.' is appended only when the message is not empty
  // and its last character sorts after '.'. So ')' and '-' get nothing, '/' gets one, and so does
  // the surrogate pair of an emoji.
  void errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the index error ends in ')' and gets no '.'")
        << "リストのインデックスが範囲を超えています (3)"
        << "リストのインデックスが範囲を超えています (3)";
    QTest::newRow("a Japanese full stop sorts after '.' and gets one")
        << "ファイル \"/a\" は開けません。" << "ファイル \"/a\" は開けません。.";
    QTest::newRow("a system reason ending in a letter gets one")
        << "ファイル \"/a\" は開けません。No such file or directory"
        << "ファイル \"/a\" は開けません。No such file or directory.";
    QTest::newRow("'.' itself does not sort after '.'") << "Done." << "Done.";
    QTest::newRow("'-' sorts before '.'") << "a-" << "a-";
    QTest::newRow("'/' sorts just after '.'") << "/tmp/" << "/tmp/.";
    QTest::newRow("a digit sorts after '.'") << "code 7" << "code 7.";
    QTest::newRow("a character outside the BMP sorts after '.'") << "😀" << "😀.";
    QTest::newRow("an empty message stays empty") << "" << "";
  }
  void errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
  }

  // Each box as the user sees it.
  void boxLooks_data() {
    // kind picks the box boxLooks opens: 0 ConfirmBox, 1 InformBox, 2 ErrorBox.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<QString>("escapeButton");
    // The information and error boxes are captioned with the application's title, so the expected
    // value is read from ApplicationTitle() at run time.
    const QString app = ApplicationTitle();
    QTest::newRow("the question: 確認, question icon, Yes the default, No on Esc")
        << 0 << "確認" << int(QMessageBox::Question) << "上書きしますか？"
        << QStringList{"はい(&Y)", "いいえ(&N)"} << "はい(&Y)" << "いいえ(&N)";
    QTest::newRow("information: the application's title, no icon, OK")
        << 1 << app << int(QMessageBox::NoIcon) << "上書きしますか？" << QStringList{"OK"}
        << "OK" << "OK";
    QTest::newRow("error: the application's title, error icon, OK, the '.' rule")
        << 2 << app << int(QMessageBox::Critical) << "上書きしますか？." << QStringList{"OK"}
        << "OK" << "OK";
  }
  void boxLooks() {
    QFETCH(int, kind);
    BoxSeen seen;
    // A single Escape press answers whichever box opens, and seen records the title, icon, text,
    // buttons, default and escape button the box showed.
    ModalAnswerer answers({PressKey(Qt::Key_Escape, &seen)});
    const QString text = QStringLiteral("上書きしますか？");
    if (kind == 0) ConfirmBox(text);
    if (kind == 1) InformBox(text);
    if (kind == 2) ErrorBox(text);
    // Done checks that the one step was taken; Unexpected must be 0, so no other modal window came
    // up.
    QVERIFY(answers.Done());
    QCOMPARE(answers.Unexpected(), 0);
    QTEST(seen.title, "title");
    QTEST(int(seen.icon), "icon");
    // The error row expects the trailing '.' that the ErrorBoxText rule adds, while the other two
    // rows expect the text as given.
    QTEST(seen.text, "text");
    QTEST(seen.buttons, "buttons");
    QTEST(seen.defaultButton, "defaultButton");
    QTEST(seen.escapeButton, "escapeButton");
  }

  void confirmAnswers_data() {
    // how indexes the steps array in confirmAnswers, so these rows and that array must stay in the
    // same order.
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("yes");
    QTest::newRow("the Yes button") << 0 << true;
    QTest::newRow("Return takes the default, Yes") << 1 << true;
    QTest::newRow("the No button") << 2 << false;
    QTest::newRow("Esc means No") << 3 << false;
    QTest::newRow("closing the box means No") << 4 << false;
  }
  void confirmAnswers() {
    QFETCH(int, how);
    const Step steps[] = {ClickBoxButton("はい(&Y)"), PressKey(Qt::Key_Return),
                          ClickBoxButton("いいえ(&N)"), PressKey(Qt::Key_Escape), CloseWindow()};
    // Only the chosen step is supplied, so each row answers the box in exactly one way.
    ModalAnswerer answers({steps[how]});
    const bool answer = ConfirmBox(QStringLiteral("?"));
    QVERIFY(answers.Done());
    QTEST(answer, "yes");
  }

  // RunGuarded is the one catch point of the handlers: whatever a handler raises is shown in
  // the error box, and RunGuarded returns normally.
  void runGuardedShowsTheError_data() {
    // error picks what the guarded handler throws: 0 an OpenError, 1 an IndexError, 2
    // std::bad_alloc, 3 a plain int that belongs to no error type.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("shown");
    QTest::newRow("an open error, as the core words it")
        << 0 << "ファイル \"/nowhere/a.fs2\" は開けません。No such file or directory.";
    QTest::newRow("the index error keeps its ')'")
        << 1 << "リストのインデックスが範囲を超えています (0)";
    QTest::newRow("running out of memory") << 2 << "メモリが不足しています.";
    QTest::newRow("an exception of no known kind")
        << 3 << "原因の分からないエラーのため、作業を続けられませんでした。.";
  }
  void runGuardedShowsTheError() {
    QFETCH(int, error);
    BoxSeen seen;
    // The OK click closes the error box so that RunGuarded can return, and it records what the box
    // showed.
    ModalAnswerer answers({ClickBoxButton("OK", &seen)});
    bool after = false;
    // Every throw comes before after is set. So after staying false shows that the handler stopped
    // at the throw, and reaching the checks at all shows that RunGuarded returned instead of
    // letting the exception out.
    RunGuarded([error, &after] {
      if (error == 0) throw tarnex::OpenError("/nowhere/a.fs2", "No such file or directory");
      if (error == 1) throw tarnex::IndexError(0);
      if (error == 2) throw std::bad_alloc();
      if (error == 3) throw 42;
      after = true;
    });
    QVERIFY(!after);
    QVERIFY(answers.Done());
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QTEST(seen.text, "shown");
  }
};

QTEST_MAIN(MessageBoxesTest)
#include "tst_message_boxes.moc"
