// The write-back of a batch: all or nothing, one overwrite question before anything is
// written, in place with and without backups, the window's way through the session, and every
// file operation failing at each of its calls without a file lost or half-written.

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/text/errors.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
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
    request.edited = EditedIn(ReportForm(), {reportDir.path(), {}, false});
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
  const WriteBackResult result = WriteBack(trip.Request(), trip.ui);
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
  const WriteBackResult result = WriteBack(trip.Request(), trip.ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Refused);
  EXPECT_EQ(result.errors, 1);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].file, trip.reports[2]);
  EXPECT_EQ(result.problems[0].line, 5);
  EXPECT_THAT(trip.out.List(), IsEmpty());

  // Checking only writes nothing either, also without errors.
  RoundTrip clean;
  WriteBackRequest check = clean.Request();
  check.checkOnly = true;
  EXPECT_EQ(WriteBack(check, clean.ui).outcome, WriteBackOutcome::Checked);
  EXPECT_THAT(clean.out.List(), IsEmpty());
}

TEST(WriteBackBatchTest, OneQuestionBeforeAnythingIsWritten) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    RoundTrip trip;
    trip.out.Write("c.tbl", "mine");
    trip.ui.answers = {yes};
    const WriteBackResult result = WriteBack(trip.Request(), trip.ui);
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
    EXPECT_EQ(WriteBack(request, trip.ui).outcome, WriteBackOutcome::Written);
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
  try {
    WriteBack(request, trip.ui);
    ADD_FAILURE() << "no error";
  } catch (const EWriteBackRequest& e) {
    EXPECT_EQ(test::ShownAsUtf8(e.what()), "バックアップ「" + trip.sourceDir / "b.fs2~" +
                                               "」が書き戻す別のファイルと同じ名前のため、書き戻せません。");
  }
  trip.ExpectSourcesUntouched();
  EXPECT_EQ(test::ReadFile(trip.sourceDir / "b.fs2~"), "an older b.fs2");
  request.backup = false;
  EXPECT_THROW(WriteBack(request, trip.ui), EFOpenError)
      << "without backups it is only a source without its report";
}

// More sources than threads check them: the problems come in the order of the sources, a file
// that cannot be read is the first one in that order, and nothing is left behind until every
// pair passes.
TEST(WriteBackBatchTest, ManySourcesKeepTheirOrderWhicheverThreadChecksThem) {
  test::TempDir sourceDir, reportDir, out;
  WriteBackRequest request;
  request.edited = EditedIn(ReportForm(), {reportDir.path(), {}, false});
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
  WriteBackResult result = WriteBack(request, ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Refused);
  std::vector<std::string> reports;
  for (const Diagnostic& p : result.problems) reports.push_back(ExtractFileName(p.file));
  EXPECT_THAT(reports, ElementsAre("m7.fs2_XSTR.txt", "m17.fs2_XSTR.txt", "m27.fs2_XSTR.txt",
                                   "m37.fs2_XSTR.txt"));
  EXPECT_THAT(out.List(), IsEmpty());

  std::filesystem::remove(reportDir / "m25.fs2_XSTR.txt");
  std::filesystem::remove(reportDir / "m12.fs2_XSTR.txt");
  try {
    WriteBack(request, ui);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_THAT(test::ShownAsUtf8(e.what()), HasSubstr("m12.fs2_XSTR.txt"));
  }
  EXPECT_THAT(out.List(), IsEmpty());

  for (std::size_t k = 0; k < 40; ++k) {
    const std::string name = std::string("m").append(std::to_string(k)).append(".fs2");
    test::WriteFile(reportDir / (name + "_XSTR.txt"), test::ReportOf(texts[k], name));
  }
  result = WriteBack(request, ui);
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
  request.edited = EditedIn(ReportForm(), {empty.path(), {}, false});
  try {
    WriteBack(request, trip.ui);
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
                          "select " + std::string(texts::WriteBackFolderPrompt.utf8) + " " + trip.sourceDir.path()));

  trip.ui.folders = {trip.reportDir.path(), trip.sourceDir.path()};
  try {
    session.WriteBackTranslations();
    ADD_FAILURE() << "the sources' own folder";
  } catch (const EWriteBackRequest& e) {
    EXPECT_EQ(test::ShownAsUtf8(e.what()), "書き戻し先のフォルダ「" + trip.sourceDir.path() +
                                               "」には元のファイルがあります。別のフォルダを選んでください。");
  }
  EXPECT_THAT(trip.sourceDir.List(), ElementsAre("a.fs2", "b.fs2", "c.tbl"));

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

// The window's way with the PO item: the session's own catalogs, translated, read back with
// the catalogs' prompt and counted, fuzzy translations left out; the folder chosen for them is
// where the next write-back opens, whatever the export's folder is.
TEST(WriteBackBatchTest, TheWindowsWriteBackOfCatalogsGoesThroughTheSession) {
  if (CurrentPlatform().ActiveCodePage().Number() != 932) {
    GTEST_SKIP() << "the translation is Japanese, which only code page 932 can hold";
  }
  RoundTrip trip;
  test::TempDir catalogs;
  Session session(trip.ui);
  session.LoadSourceFiles(trip.sources);
  trip.ui.folders = {catalogs.path()};
  std::vector<Diagnostic> warnings;
  ASSERT_EQ(session.Export(*FindTextForm("po"), ExportSettings{}, warnings), ExportOutcome::Completed);
  ASSERT_THAT(catalogs.List(), ElementsAre("a.fs2.po", "b.fs2.po", "c.tbl.po"));
  const auto translate = [&catalogs](const std::string& name, const std::string& from,
                                     const std::string& to) {
    std::string catalog = test::ReadFile(catalogs / name);
    const std::size_t at = catalog.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    test::WriteFile(catalogs / name, catalog.replace(at, from.size(), to));
  };
  translate("b.fs2.po", "msgid \"beta\"\nmsgstr \"\"", "msgid \"beta\"\nmsgstr \"ベータ\"");
  translate("a.fs2.po", "msgid \"alpha\"\nmsgstr \"\"", "#, fuzzy\nmsgid \"alpha\"\nmsgstr \"ALPHA\"");

  session.Form = FindTextForm("po");
  trip.ui.log.clear();
  trip.ui.folders = {catalogs.path(), trip.out.path()};
  EXPECT_EQ(session.WriteBackTranslations(), WriteBackOutcome::Written);
  EXPECT_THAT(trip.ui.log,
              ElementsAre("select " + std::string(texts::CatalogFolderPrompt.utf8) + " " + catalogs.path(),
                          "select " + std::string(texts::WriteBackFolderPrompt.utf8) + " " + trip.sourceDir.path(),
                          "inform 翻訳したテキストを元のファイルに書き戻しました。\n"
                          "翻訳済み 1 件、あいまい 1 件、未翻訳 2 件。"
                          "エラー 0 件、警告 0 件、テキスト 4 個のうち 1 個が変更されています"));
  trip.ExpectWritten();
  EXPECT_EQ(session.LastReportDir, catalogs.path());

  // The folder chosen for the catalogs comes first, then the export's, then the current one.
  session.LastSaveDir = trip.out.path();
  Session fresh(trip.ui);
  fresh.LoadSourceFiles(trip.sources);
  for (Session* s : {&session, &fresh}) {
    trip.ui.log.clear();
    trip.ui.folders = {std::nullopt};
    EXPECT_EQ(s->WriteBackTranslations(), WriteBackOutcome::Cancelled);
  }
  EXPECT_THAT(trip.ui.log, ElementsAre("select " + std::string(texts::ReportFolderPrompt.utf8) +
                                       " " + GetCurrentDir()));
  EXPECT_TRUE(fresh.LastReportDir.empty()) << "a cancelled chooser chose nothing";
  trip.ui.log.clear();
  trip.ui.folders = {std::nullopt};
  session.WriteBackTranslations();
  EXPECT_THAT(trip.ui.log, ElementsAre("select " + std::string(texts::CatalogFolderPrompt.utf8) +
                                       " " + catalogs.path()));
}

// The window's second chooser, for the folder to write into, opens on the folder last chosen
// for it in the run, whatever became of that write-back, else on the sources' folder (which
// the write-back refuses): never among the edited files, nor on the export's folder.
TEST(WriteBackBatchTest, TheOutputChooserOpensOnTheFolderLastChosenForIt) {
  RoundTrip trip;
  test::TempDir other;
  const std::string sources = trip.sourceDir.path();
  const std::string reports = trip.reportDir.path();
  const std::string out = trip.out.path();
  enum class Ends { Written, Cancelled, Refused };
  struct Step {
    const char* name;
    std::deque<std::optional<std::string>> folders;  // the choosers' answers
    std::string opensOn;                             // the second chooser's; empty: none opens
    Ends ends;
  };
  const Step steps[] = {
      {"the first write-back of the run", {reports, out}, sources, Ends::Written},
      {"then on the folder chosen for it; cancelled", {reports, std::nullopt}, out, Ends::Cancelled},
      {"a cancel chooses nothing", {reports, other.path()}, out, Ends::Written},
      {"the sources' folder, refused", {reports, sources}, other.path(), Ends::Refused},
      {"was chosen all the same", {reports, std::nullopt}, sources, Ends::Cancelled},
      {"a cancelled first chooser", {std::nullopt}, "", Ends::Cancelled},
  };
  Session session(trip.ui);
  session.LoadSourceFiles(trip.sources);
  session.LastSaveDir = other.path();
  const std::string second = "select " + std::string(texts::WriteBackFolderPrompt.utf8) + " ";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    trip.ui.log.clear();
    trip.ui.folders = step.folders;
    trip.ui.answers = {true};
    try {
      EXPECT_EQ(session.WriteBackTranslations(), step.ends == Ends::Written
                                                     ? WriteBackOutcome::Written
                                                     : WriteBackOutcome::Cancelled);
      EXPECT_NE(step.ends, Ends::Refused);
    } catch (const EWriteBackRequest&) {
      EXPECT_EQ(step.ends, Ends::Refused);
    }
    std::vector<std::string> opened;
    for (const std::string& entry : trip.ui.log) {
      if (entry.starts_with(second)) opened.push_back(entry.substr(second.size()));
    }
    EXPECT_EQ(opened, step.opensOn.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{step.opensOn});
  }
  EXPECT_EQ(session.LastWriteBackDir, sources);
  EXPECT_EQ(session.LastReportDir, reports);
  EXPECT_EQ(session.LastSaveDir, other.path());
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
    ASSERT_EQ(WriteBack(request, trip.ui).outcome, WriteBackOutcome::Written);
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
                            test::Op::Write, test::Op::Close, test::Op::Replace,
                            test::Op::MoveAside}) {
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
        WriteBack(trip.Request(), trip.ui);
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

// The output folder is checked in the core, however it and the sources are written: one that
// holds a source is refused before anything is read, unless the batch is only checked.
TEST(WriteBackBatchTest, AnOutputFolderThatHoldsASourceIsRefusedBeforeAnythingIsRead) {
  RoundTrip trip;
  const std::string folder = trip.sourceDir.path();
  const std::string name = ExtractFileName(folder);
  for (const std::string& spelling :
       {folder, folder + "/", folder + "/./", folder + "/../" + name, folder + "//"}) {
    SCOPED_TRACE(spelling);
    WriteBackRequest request = trip.Request();
    request.outputFolder = spelling;
    test::FaultPlatform platform;
    ScopedPlatform scoped(platform);
    try {
      WriteBack(request, trip.ui);
      ADD_FAILURE() << "no error";
    } catch (const EWriteBackRequest& e) {
      EXPECT_EQ(test::ShownAsUtf8(e.what()), "書き戻し先のフォルダ「" + spelling +
                                                 "」には元のファイルがあります。別のフォルダを選んでください。");
    }
    EXPECT_EQ(platform.Calls(test::Op::Open), 0) << "a file was read";
    EXPECT_EQ(platform.Calls(test::Op::CreateTemp), 0) << "a file was written";
    request.checkOnly = true;
    EXPECT_EQ(WriteBack(request, trip.ui).outcome, WriteBackOutcome::Checked);
  }
  trip.ExpectSourcesUntouched();
  EXPECT_THAT(trip.sourceDir.List(), ElementsAre("a.fs2", "b.fs2", "c.tbl"));
}

constexpr const char* kReason = "injected failure";
constexpr const char* kUndoReason = "injected failure to take back";
// A second a.fs2 in another folder, for the same report: its line outside the blocks differs.
constexpr const char* kOtherA = "#B\r\n$Name: XSTR(\"alpha\", 1)\r\n";

struct CommitCase {
  const char* name;
  bool inPlace;
  bool backup;
  bool olderBackup;  // in place: b.fs2~ is there already
  bool twice;        // in place b.fs2 named twice; into the folder, a second a.fs2 from another
};

// The batch of RoundTrip, for the faults of its putting in place. Into the folder, b.fs2 is
// there already and a.fs2 and c.tbl are new.
struct CommitBatch {
  explicit CommitBatch(const CommitCase& c) : inPlace(c.inPlace), backup(c.backup), twice(c.twice) {
    request = trip.Request();
    request.inPlace = c.inPlace;
    request.backup = c.backup;
    if (c.olderBackup) trip.sourceDir.Write("b.fs2~", "an older b.fs2");
    if (!c.inPlace) trip.out.Write("b.fs2", "mine");
    if (c.twice) {
      request.sources.push_back(c.inPlace ? trip.sources[1] : other.Write("a.fs2", kOtherA));
    }
    trip.ui.answers = {true};
    before = Files();
  }
  // Every file of the batch's folders, by path, with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const test::TempDir* folder : {&trip.sourceDir, &trip.reportDir, &trip.out, &other}) {
      for (const std::string& name : folder->List()) files[*folder / name] = test::ReadFile(*folder / name);
    }
    return files;
  }
  // The files once the batch is in place.
  std::map<std::string, std::string> Written() const {
    std::map<std::string, std::string> files = before;
    const std::string final[] = {trip.originals[0], trip.translated, trip.originals[2]};
    for (std::size_t k = 0; k < 3; ++k) {
      if (inPlace) {
        files[trip.sources[k]] = final[k];
        if (backup) files[trip.sources[k] + "~"] = trip.originals[k];
      } else {
        files[trip.out / ExtractFileName(trip.sources[k])] = k == 0 && twice ? kOtherA : final[k];
      }
    }
    return files;
  }

  bool inPlace, backup, twice;
  RoundTrip trip;
  test::TempDir other;
  WriteBackRequest request;
  std::map<std::string, std::string> before;
};

bool IsTemporary(const std::string& path) { return ExtractFileName(path).ends_with(".tmp"); }

// The nth call of op in a platform's log.
test::FaultPlatform::Call CallOf(const test::FaultPlatform& platform, test::Op op, int nth) {
  for (const auto& call : platform.Log()) {
    if (call.op == op && call.nth == nth) return call;
  }
  ADD_FAILURE() << test::OpName(op) << " call " << nth << " was not made";
  return {op, nth, {}, {}};
}

// The message of the EFCreateError the batch raises, or "" with a failure.
std::string CreateErrorOf(CommitBatch& batch) {
  try {
    WriteBack(batch.request, batch.trip.ui);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    return test::ShownAsUtf8(e.what());
  }
  return {};
}

// Every setting aside and every putting in place of a batch made to fail, and then also each
// of the calls that take the batch back, and all of them: every file's bytes afterwards, and
// the message, which says that nothing changed only when everything was taken back.
TEST(WriteBackBatchTest, AFileThatCannotBePutInPlaceTakesBackEveryFileAlreadyThere) {
  using test::Op;
  using Call = test::FaultPlatform::Call;
  const CommitCase cases[] = {
      {"in place with backups", true, true, false, false},
      {"in place with backups, b.fs2~ there already", true, true, true, false},
      {"in place without backups", true, false, false, false},
      {"in place, b.fs2 named twice", true, true, true, true},
      {"into a folder", false, true, false, false},
      {"into a folder, a.fs2 from two folders", false, true, false, true},
  };
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<Op, int> calls;
    {
      CommitBatch batch(c);
      test::FaultPlatform counting;
      ScopedPlatform scoped(counting);
      ASSERT_EQ(WriteBack(batch.request, batch.trip.ui).outcome, WriteBackOutcome::Written);
      EXPECT_EQ(batch.Files(), batch.Written()) << "a file named twice ends as the last one";
      for (const Op op : {Op::MoveAside, Op::Replace}) calls[op] = counting.Calls(op);
    }
    ASSERT_GT(calls[Op::MoveAside], 0);
    for (const Op op : {Op::MoveAside, Op::Replace}) {
      for (int k = 1; k <= calls[op]; ++k) {
        SCOPED_TRACE(std::string(test::OpName(op)) + " call " + std::to_string(k));
        std::vector<Call> undo;  // the calls that take the batch back, in order
        {
          CommitBatch batch(c);
          test::FaultPlatform platform;
          ScopedPlatform scoped(platform);
          platform.FailOn(op, k, kReason);
          const std::string message = CreateErrorOf(batch);
          const auto& log = platform.Log();
          auto it = std::find_if(log.begin(), log.end(),
                                 [&](const Call& call) { return call.op == op && call.nth == k; });
          ASSERT_NE(it, log.end());
          const std::string failed = it->path;
          for (++it; it != log.end(); ++it) {
            if ((it->op == Op::Replace || it->op == Op::Remove) && !IsTemporary(it->path)) {
              undo.push_back(*it);
            }
          }
          EXPECT_EQ(message, "ファイル \"" + failed + "\" を作成できません。" + kReason +
                                 "\nどのファイルも変更されていません。");
          EXPECT_EQ(batch.Files(), batch.before);
          EXPECT_EQ(platform.OpenFiles(), 0u);
        }
        // One call that takes back fails, each in turn, and then all of them.
        for (std::size_t j = 0; j < undo.size() + (undo.empty() ? 0 : 1); ++j) {
          SCOPED_TRACE(j < undo.size() ? "taking back " + ExtractFileName(undo[j].path) + " fails"
                                       : std::string("nothing can be taken back"));
          CommitBatch batch(c);
          test::FaultPlatform platform;
          ScopedPlatform scoped(platform);
          platform.FailOn(op, k, kReason);
          const std::vector<Call> failing =
              j < undo.size() ? std::vector<Call>{undo[j]} : undo;
          for (const Call& call : failing) platform.FailOn(call.op, call.nth, kUndoReason);
          std::map<std::string, std::string> atFailure;  // the files when the taking back began
          platform.Before(undo[0].op, undo[0].nth, [&] { atFailure = batch.Files(); });
          const std::string message = CreateErrorOf(batch);
          const std::string failed = CallOf(platform, op, k).path;

          // The calls of this batch, whose folders are its own.
          std::map<std::string, std::string> expected = batch.before;
          std::string left;
          for (auto undone = failing.rbegin(); undone != failing.rend(); ++undone) {
            const Call call = CallOf(platform, undone->op, undone->nth);
            const std::string& path = call.path;
            if (const auto now = atFailure.find(path); now != atFailure.end()) {
              expected[path] = now->second;
            } else {
              expected.erase(path);
            }
            if (call.op == Op::Replace) {
              expected[call.other] = batch.before.at(path);
              left += "\n「" + path + "」は書き換えられたままです。元の内容は「" + call.other +
                      "」にあります。" + kUndoReason;
            } else {
              left += "\n「" + path + "」は新しく作られたまま残っています。" + kUndoReason;
            }
          }
          EXPECT_EQ(message, "ファイル \"" + failed + "\" を作成できません。" + kReason +
                                 "\n次のファイルは元に戻せませんでした:" + left);
          EXPECT_EQ(batch.Files(), expected);
          EXPECT_EQ(platform.OpenFiles(), 0u);
        }
      }
    }
  }
}

// An old content that cannot be removed once every file is in place leaves the write-back
// complete, with a warning that names the temporary file and whose content it holds.
TEST(WriteBackBatchTest, AnOldContentThatCannotBeRemovedIsAWarningOfACompleteWriteBack) {
  CommitBatch batch({"into a folder", false, true, false, false});
  test::FaultPlatform platform;
  ScopedPlatform scoped(platform);
  platform.FailOn(test::Op::Remove, 1, "cannot remove");
  const WriteBackResult result = WriteBack(batch.request, batch.trip.ui);
  EXPECT_EQ(result.outcome, WriteBackOutcome::Written);
  ASSERT_EQ(result.problems.size(), 1u);
  const Diagnostic& warning = result.problems[0];
  EXPECT_FALSE(warning.IsError());
  EXPECT_EQ(warning.line, 0);
  EXPECT_TRUE(IsTemporary(warning.file)) << warning.file;
  EXPECT_EQ(ExtractFileDir(warning.file), batch.trip.out.path());
  EXPECT_EQ(test::ShownAsUtf8(warning.message),
            "置き換える前の「" + batch.trip.out / "b.fs2" +
                "」の内容を入れた一時ファイルを削除できませんでした。cannot remove");
  EXPECT_EQ(test::ShownAsUtf8(result.summary),
            "エラー 0 件、警告 1 件、テキスト 4 個のうち 1 個が変更されています");
  std::map<std::string, std::string> expected = batch.Written();
  expected[warning.file] = "mine";
  EXPECT_EQ(batch.Files(), expected);
}

}  // namespace
}  // namespace tarnex
