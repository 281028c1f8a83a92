// The write-back of a batch: all or nothing, one overwrite question before anything is
// written, in place with and without backups, the window's way through the session, and every
// file operation failing at each of its calls without a file lost or half-written.

#include <algorithm>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/text/errors.h"
#include "core/platform/paths.h"
#include "core/app/session.h"
#include "core/write_back/write_back_batch.h"
#include "tests/support/cp932_text.h"
#include "tests/support/fault_platform.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_back_fixture.h"

namespace tarnex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Three sources with their reports; the second report translated.
struct RoundTrip {
  RoundTrip() {
    using namespace std::string_literals;
    const std::string texts[] = {"#A\r\n$Name: XSTR(\"alpha\", 1)\r\n",
                                 "$Name: XSTR(\"beta\", 2)\nXSTR(\"two\nlines\", 3)\n",
                                 "x\rXSTR(\"gamma\", 4)\r\0after"s};
    const char* names[] = {"a.fs2", "b.fs2", "c.tbl"};
    for (int k = 0; k < 3; ++k) {
      const std::string& text = texts[k];
      originals.push_back(text);
      sources.push_back(sourceDir.Write(names[k], text));
      std::string report = test::ReportOf(text, names[k]);
      if (k == 1) report.replace(report.find("beta"), 4, "\x83\x78\x81\x5B\x83\x5E");  // ベータ
      reports.push_back(reportDir.Write(std::string(names[k]) + "_XSTR.txt", report));
    }
    translated = originals[1];
    translated.replace(translated.find("beta"), 4, "\x83\x78\x81\x5B\x83\x5E");
  }
  WriteBackRequest Request() const {
    WriteBackRequest request;
    request.sources = sources;
    request.reportFolder = reportDir.path();
    request.outputFolder = out.path();
    return request;
  }
  // What the output folder must hold after a completed write-back.
  void ExpectWritten() const {
    EXPECT_THAT(out.List(), ElementsAre("a.fs2", "b.fs2", "c.tbl"));
    EXPECT_EQ(test::ReadFile(out / "a.fs2"), originals[0]);
    EXPECT_EQ(test::ReadFile(out / "b.fs2"), translated);
    EXPECT_EQ(test::ReadFile(out / "c.tbl"), originals[2]);
  }
  void ExpectSourcesUntouched() const {
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(test::ReadFile(sources[k]), originals[k]);
  }

  test::TempDir sourceDir, reportDir, out;
  std::vector<std::string> sources, reports, originals;
  std::string translated;
  test::ScriptedUi ui;
};

TEST(WriteBackBatchTest, WritesEveryMergedSourceIntoTheOutputFolder) {
  RoundTrip trip;
  const WriteBackResult result = WriteBackReports(trip.Request(), trip.ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Written);
  EXPECT_EQ(result.texts, 4);
  EXPECT_EQ(result.textsChanged, 1);
  EXPECT_THAT(trip.ui.log, IsEmpty()) << "no question when nothing exists";
  trip.ExpectWritten();
  trip.ExpectSourcesUntouched();
}

TEST(WriteBackBatchTest, OneBadReportAndNothingIsWritten) {
  RoundTrip trip;
  std::string bad = test::ReadFile(trip.reports[2]);
  bad.replace(bad.find(", 4)"), 4, ", 5)");
  test::WriteFile(trip.reports[2], bad);
  const WriteBackResult result = WriteBackReports(trip.Request(), trip.ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Refused);
  EXPECT_EQ(result.errors, 1);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].report, trip.reports[2]);
  EXPECT_EQ(result.problems[0].problem.line, 5);
  EXPECT_THAT(trip.out.List(), IsEmpty());

  // Checking only writes nothing either, also without errors.
  RoundTrip clean;
  WriteBackRequest check = clean.Request();
  check.checkOnly = true;
  EXPECT_EQ(WriteBackReports(check, clean.ui).outcome, WriteBackOutcome::Checked);
  EXPECT_THAT(clean.out.List(), IsEmpty());
}

TEST(WriteBackBatchTest, OneQuestionBeforeAnythingIsWritten) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    RoundTrip trip;
    trip.out.Write("c.tbl", "mine");
    trip.ui.answers = {yes};
    const WriteBackResult result = WriteBackReports(trip.Request(), trip.ui);
    EXPECT_THAT(trip.ui.log, ElementsAre("confirm ファイル「" + trip.out / "c.tbl" +
                                         "」は既に存在します。これ以降のファイルを全て上書きしますか？"));
    if (yes) {
      EXPECT_EQ(result.outcome, WriteBackOutcome::Written);
      trip.ExpectWritten();
    } else {
      EXPECT_EQ(result.outcome, WriteBackOutcome::Stopped);
      EXPECT_THAT(trip.out.List(), ElementsAre("c.tbl")) << "not even a.fs2 was written";
      EXPECT_EQ(test::ReadFile(trip.out / "c.tbl"), "mine");
    }
  }
}

TEST(WriteBackBatchTest, InPlaceKeepsTheOldSourceUnlessToldNot) {
  for (const bool backup : {true, false}) {
    SCOPED_TRACE(backup ? "with backup" : "without backup");
    RoundTrip trip;
    WriteBackRequest request = trip.Request();
    request.inPlace = true;
    request.backup = backup;
    EXPECT_EQ(WriteBackReports(request, trip.ui).outcome, WriteBackOutcome::Written);
    EXPECT_EQ(test::ReadFile(trip.sources[1]), trip.translated);
    EXPECT_EQ(test::ReadFile(trip.sources[2]), trip.originals[2]);
    if (backup) {
      EXPECT_THAT(trip.sourceDir.List(),
                  ElementsAre("a.fs2", "a.fs2~", "b.fs2", "b.fs2~", "c.tbl", "c.tbl~"));
      EXPECT_EQ(test::ReadFile(trip.sources[1] + "~"), trip.originals[1]);
    } else {
      EXPECT_THAT(trip.sourceDir.List(), ElementsAre("a.fs2", "b.fs2", "c.tbl"));
    }
    EXPECT_THAT(trip.out.List(), IsEmpty());
  }
}

// A backup that would take the place of another source of the batch stops it at once.
TEST(WriteBackBatchTest, ABackupMustNotReplaceAnotherSource) {
  RoundTrip trip;
  WriteBackRequest request = trip.Request();
  request.sources.push_back(trip.sourceDir.Write("b.fs2~", "an older b.fs2"));
  request.inPlace = true;
  EXPECT_THROW(WriteBackReports(request, trip.ui), EWriteBackRefused);
  trip.ExpectSourcesUntouched();
  EXPECT_EQ(test::ReadFile(trip.sourceDir / "b.fs2~"), "an older b.fs2");
  request.backup = false;
  EXPECT_THROW(WriteBackReports(request, trip.ui), EFOpenError)
      << "without backups it is only a source without its report";
}

// More sources than threads check them: the problems come in the order of the sources, a file
// that cannot be read is the first one in that order, and nothing is left behind until every
// pair passes.
TEST(WriteBackBatchTest, ManySourcesKeepTheirOrderWhicheverThreadChecksThem) {
  test::TempDir sourceDir, reportDir, out;
  WriteBackRequest request;
  request.reportFolder = reportDir.path();
  request.outputFolder = out.path();
  std::vector<std::string> texts;
  for (std::size_t k = 0; k < 40; ++k) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of string sums.
    const std::string number = std::to_string(k);
    const std::string name = std::string("m").append(number).append(".fs2");
    texts.push_back(std::string("#").append(number).append("\r\n$Name: XSTR(\"text\", ").append(number).append(")\r\n"));
    request.sources.push_back(sourceDir.Write(name, texts.back()));
    std::string report = test::ReportOf(texts.back(), name);
    if (k % 10 == 7) report.replace(report.find("$Name"), 5, "$NAME");
    reportDir.Write(name + "_XSTR.txt", report);
  }
  test::ScriptedUi ui;
  WriteBackResult result = WriteBackReports(request, ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Refused);
  std::vector<std::string> reports;
  for (const ReportProblem& p : result.problems) reports.push_back(ExtractFileName(p.report));
  EXPECT_THAT(reports, ElementsAre("m7.fs2_XSTR.txt", "m17.fs2_XSTR.txt", "m27.fs2_XSTR.txt",
                                   "m37.fs2_XSTR.txt"));
  EXPECT_THAT(out.List(), IsEmpty());

  std::filesystem::remove(reportDir / "m25.fs2_XSTR.txt");
  std::filesystem::remove(reportDir / "m12.fs2_XSTR.txt");
  try {
    WriteBackReports(request, ui);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_THAT(test::ShownAsUtf8(e.what()), HasSubstr("m12.fs2_XSTR.txt"));
  }
  EXPECT_THAT(out.List(), IsEmpty());

  for (std::size_t k = 0; k < 40; ++k) {
    const std::string name = std::string("m").append(std::to_string(k)).append(".fs2");
    test::WriteFile(reportDir / (name + "_XSTR.txt"), test::ReportOf(texts[k], name));
  }
  result = WriteBackReports(request, ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Written);
  EXPECT_EQ(result.texts, 40);
  ASSERT_EQ(out.List().size(), 40u);
  for (std::size_t k = 0; k < 40; ++k) {
    EXPECT_EQ(test::ReadFile(out / std::string("m").append(std::to_string(k)).append(".fs2")), texts[k]);
  }
}

TEST(WriteBackBatchTest, AMissingReportIsAnOpenErrorThatNamesIt) {
  RoundTrip trip;
  test::TempDir empty;
  WriteBackRequest request = trip.Request();
  request.reportFolder = empty.path();
  try {
    WriteBackReports(request, trip.ui);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_THAT(test::ShownAsUtf8(e.what()), HasSubstr("\"" + empty / "a.fs2_XSTR.txt" + "\""));
  }
  EXPECT_THAT(trip.out.List(), IsEmpty());
}

// The window's way: the loaded sources, two folder choosers, the messages.
TEST(WriteBackBatchTest, TheWindowsWriteBackGoesThroughTheSession) {
  RoundTrip trip;
  Session session(trip.ui);
  EXPECT_EQ(session.WriteBackTranslations(), WriteBackOutcome::Cancelled);
  EXPECT_THAT(trip.ui.log, ElementsAre(HasSubstr("inform 読み込まれたファイルがありません。")));

  session.LoadSourceFiles(trip.sources);
  session.LastSaveDir = trip.reportDir.path();
  trip.ui.log.clear();
  trip.ui.folders = {trip.reportDir.path(), std::nullopt};
  EXPECT_EQ(session.WriteBackTranslations(), WriteBackOutcome::Cancelled);
  EXPECT_THAT(trip.ui.log,
              ElementsAre("select " + std::string(texts::ReportFolderPrompt.utf8) + " " + trip.reportDir.path(),
                          "select " + std::string(texts::WriteBackFolderPrompt.utf8) + " " + trip.reportDir.path()));

  trip.ui.folders = {trip.reportDir.path(), trip.sourceDir.path()};
  EXPECT_THROW(session.WriteBackTranslations(), EWriteBackRefused) << "the sources' own folder";

  std::string bad = test::ReadFile(trip.reports[0]);
  bad.replace(bad.find("$Name"), 5, "$NAME");
  test::WriteFile(trip.reports[0], bad);
  trip.ui.folders = {trip.reportDir.path(), trip.out.path()};
  try {
    session.WriteBackTranslations();
    FAIL() << "no error";
  } catch (const EWriteBackRefused& e) {
    EXPECT_EQ(test::ShownAsUtf8(e.what()),
              "書き戻せませんでした。何も書き込んでいません。問題が 1 件あります:\n"
              "a.fs2_XSTR.txt 5行目: XSTR文のテキスト（\"と\"の間）以外の部分が元のファイルと違います");
  }
  EXPECT_THAT(trip.out.List(), IsEmpty());

  test::WriteFile(trip.reports[0], test::ReportOf(trip.originals[0], "a.fs2"));
  trip.ui.log.clear();
  trip.ui.folders = {trip.reportDir.path(), trip.out.path()};
  EXPECT_EQ(session.WriteBackTranslations(), WriteBackOutcome::Written);
  EXPECT_EQ(trip.ui.log.back(),
            "inform 翻訳したテキストを元のファイルに書き戻しました。\n"
            "エラー 0 件、警告 0 件、テキスト 4 個のうち 1 個が変更されています");
  trip.ExpectWritten();
}

// Every file operation of a write-back, failing at each of its calls: the error is raised, every
// file is either as it was or wholly written, no temporary file stays, and no source is touched.
TEST(WriteBackBatchTest, NoFileIsLostOrHalfWrittenWhateverCallFails) {
  int counts[static_cast<int>(test::Op::Count)] = {};
  std::vector<std::string> closed;  // the file of each close, in order
  {
    RoundTrip trip;
    trip.out.Write("b.fs2", "mine");
    trip.ui.answers = {true};
    test::FaultPlatform counting;
    ScopedPlatform scoped(counting);
    WriteBackRequest request = trip.Request();
    ASSERT_EQ(WriteBackReports(request, trip.ui).outcome, WriteBackOutcome::Written);
    for (int op = 0; op < static_cast<int>(test::Op::Count); ++op) {
      counts[op] = counting.Calls(static_cast<test::Op>(op));
    }
    closed = counting.Paths(test::Op::Close);
    for (std::string& path : closed) {
      const bool read = std::find(request.sources.begin(), request.sources.end(), path) !=
                        request.sources.end();
      path = read || path.ends_with("_XSTR.txt") ? "read" : "written";
    }
  }
  ASSERT_EQ(counts[static_cast<int>(test::Op::Open)], 6) << "three sources, three reports";
  for (const test::Op op : {test::Op::Open, test::Op::Size, test::Op::Read, test::Op::CreateTemp,
                            test::Op::Write, test::Op::Close, test::Op::Replace}) {
    for (int k = 1; k <= counts[static_cast<int>(op)]; ++k) {
      SCOPED_TRACE(std::string(test::OpName(op)) + " call " + std::to_string(k));
      RoundTrip trip;
      trip.out.Write("b.fs2", "mine");
      trip.ui.answers = {true};
      test::FaultPlatform platform;
      ScopedPlatform scoped(platform);
      platform.FailOn(op, k, "injected failure");
      bool failed = false;
      try {
        WriteBackReports(trip.Request(), trip.ui);
      } catch (const Exception&) {
        failed = true;
      }
      // A close of a file that was read whole loses nothing.
      if (op != test::Op::Close || closed[static_cast<std::size_t>(k) - 1] == "written") {
        EXPECT_TRUE(failed);
      }
      EXPECT_EQ(platform.OpenFiles(), 0u) << "a file left open";
      trip.ExpectSourcesUntouched();
      const std::vector<std::string> names = trip.out.List();
      for (const std::string& name : names) {
        const std::string bytes = test::ReadFile(trip.out / name);
        if (name == "a.fs2") {
          EXPECT_EQ(bytes, trip.originals[0]);
        } else if (name == "b.fs2") {
          EXPECT_TRUE(bytes == "mine" || bytes == trip.translated) << bytes;
        } else if (name == "c.tbl") {
          EXPECT_EQ(bytes, trip.originals[2]);
        }
        EXPECT_TRUE(name == "a.fs2" || name == "b.fs2" || name == "c.tbl") << "left behind: " << name;
      }
    }
  }
}

}  // namespace
}  // namespace tarnex
