// One whole run from the window: load two sources in the chooser, write their reports through
// the folder chooser into an empty folder, and compare them byte for byte with the reports
// written out by hand. ships.tbl ends inside a statement: its report is still complete and the
// completion message names it.

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/app/session.h"
#include "modal_answerer.h"
#include "ui/TARNEXMainform.h"
#include "ui_test_support.h"

using namespace tarnex::ui::test;

class EndToEndTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cleanup() { QTRY_VERIFY(VisibleTopLevels().isEmpty()); }

  void loadTwoSourcesAndWriteTheirReports() {
    const QDir fixtures(QStringLiteral(TARNEX_UI_FIXTURES));
    const QString mission = fixtures.filePath("mission.fs2");
    const QString ships = fixtures.filePath("ships.tbl");
    QTemporaryDir out;
    QVERIFY(out.isValid());

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    {
      ModalAnswerer answers({PickFiles({mission, ships})});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      QVERIFY(answers.Done());
    }
    QCOMPARE(form.State()->LoadedCount, 2);

    BoxSeen done;
    ModalAnswerer answers({ChooseFolder(out.path()), ClickBoxButton("OK", &done)});
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(answers.Unexpected(), 0);  // no overwrite question in an empty folder

    QCOMPARE(done.text, "XSTRの部分の抽出が完了しました。\n「" + ships +
                            "」の3行目で始まるXSTR文は、ファイルの終わりまで閉じられていません。");
    QCOMPARE(QDir(out.path()).entryList(QDir::Files),
             (QStringList{"mission.fs2_XSTR.txt", "ships.tbl_XSTR.txt"}));
    for (const QString name : {"mission.fs2_XSTR.txt", "ships.tbl_XSTR.txt"}) {
      QCOMPARE(ReadFile(QDir(out.path()).filePath(name)), ReadFile(fixtures.filePath(name)));
    }
    QTest::mouseClick(form.Button3, Qt::LeftButton);
  }
};

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
