/*
 * Tests a session that loads source files through a scripted UI, keeps their lines in fixed slots,
 * and writes one XSTR report per loaded source into a chosen folder. Each test drives `session`
 * through the fixture's `ui`, `sources` and `out`, using the helpers Load and ExportTo. It then
 * checks the prompts recorded in `ui.log`, the files left in the output folder, and the folders
 * the session remembers. Reports are compared with the reference model's RefReportOf for the same
 * source file. The last test checks how DiagnosticList lists and caps the diagnostics of one
 * severity.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/errors.h"
#include "core/platform/paths.h"
#include "core/app/session.h"
#include "core/text/texts.h"
#include "tests/support/cp932_text.h"
#include "tests/support/model_report.h"
#include "tests/support/reference_model.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each entry in the scripted UI's log starts with the kind of dialog ("inform", "confirm",
// "folder", "choose"), followed by its text or its starting folder. These two strings are the
// closing messages of a finished export and of a stopped one.
const std::string kCompleted = "inform XSTRの部分の抽出が完了しました。";
const std::string kStopped = "inform 抽出作業は中断されました。";

// The confirm prompt for a report that already exists at path. The tests expect it at most once
// per batch, at the first clash.
std::string Question(const std::string& path) {
  return "confirm ファイル「" + path + "」は既に存在します。これ以降のファイルを全て上書きしますか？";
}

using test::RefReportOf;

// Source writes a file into the temporary `sources` folder and returns its full path, which the
// tests pass on to Load.
class SessionTest : public test::SessionFixture {
 protected:
  std::string Source(const std::string& name, const std::string& text) {
    return sources.Write(name, text);
  }
};

// The session has 1001 slots from the start, the same count that caps a selection in
// ASelectionBeyondTheSlotsIsRefused. Nothing is loaded, no folder is remembered, and each report's
// name is the source's name plus "_XSTR.txt".
TEST_F(SessionTest, StartsEmpty) {
  EXPECT_EQ(session.SourceLines.size(), 1001u);
  EXPECT_EQ(session.LoadedCount, 0);
  EXPECT_TRUE(session.LastOpenDir.empty());
  EXPECT_TRUE(session.LastSaveDir.empty());
  EXPECT_FALSE(session.OverwriteAll);
  EXPECT_EQ(session.OutputSuffix, "_XSTR.txt");
}

// With nothing loaded, an export still opens the folder chooser at the current directory, writes
// no file, reports completion and remembers the chosen folder.
TEST_F(SessionTest, WritingOutBeforeAnyLoadOnlyRemembersTheFolder) {
  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
  EXPECT_THAT(ui.log, ElementsAre("folder " + GetCurrentDir(), kCompleted));
  EXPECT_THAT(out.List(), IsEmpty());
  EXPECT_EQ(session.LastSaveDir, out.path());
}

// A nullopt queued in ui.folders stands for cancelling the folder chooser: the outcome is
// Cancelled, nothing is written or shown, and LastSaveDir stays empty.
TEST_F(SessionTest, CancellingTheFolderChooserChangesNothing) {
  ui.folders.push_back(std::nullopt);
  EXPECT_EQ(session.ExportXstrReports(), ExportOutcome::Cancelled);
  EXPECT_THAT(ui.log, ElementsAre("folder " + GetCurrentDir()));
  EXPECT_TRUE(session.LastSaveDir.empty());
}

// One source uses CR LF and the other LF with non-ASCII bytes; each report is named after its own
// source and must match the model's report for that file.
TEST_F(SessionTest, LoadAndWriteOutNamesTheReportAfterTheSource) {
  const std::string a = Source("Mission1.fs2", "#Messages\r\n$Name: XSTR(\"Hi (GTA)\r\nthere\", 3)\r\n");
  const std::string b = Source("ships.tbl", "$Name: XSTR(\"\x83\x5C\", 9)\n");
  Load({a, b});
  EXPECT_EQ(session.LoadedCount, 2);
  EXPECT_EQ(session.LastOpenDir, sources.path());

  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
  EXPECT_THAT(out.List(), ElementsAre("Mission1.fs2_XSTR.txt", "ships.tbl_XSTR.txt"));
  EXPECT_EQ(test::ReadFile(out / "Mission1.fs2_XSTR.txt"), RefReportOf(a));
  EXPECT_EQ(test::ReadFile(out / "ships.tbl_XSTR.txt"), RefReportOf(b));
  EXPECT_EQ(session.LastSaveDir, out.path());

  // The next chooser starts where the sources were; the next export where the reports went.
  ui.picks.push_back(std::nullopt);
  // The queued nullopt cancels this chooser, which is still logged with LastOpenDir as its start.
  session.LoadSourceFiles();
  // The reports of the first export are still there, so this export asks once and is told yes.
  ui.answers = {true};
  ExportTo(out.path());
  // The last four log entries are the cancelled chooser, the folder chooser, the overwrite
  // question and the completion message.
  EXPECT_EQ(ui.log[ui.log.size() - 4], "choose " + sources.path());
  EXPECT_EQ(ui.log[ui.log.size() - 3], "folder " + out.path());
}

// All three reports exist beforehand; a single yes at the first clash (a.fs2) lets b and c be
// overwritten without another question.
TEST_F(SessionTest, OneQuestionPerBatchAndYesOverwritesTheRest) {
  std::vector<std::string> files;
  for (const char* name : {"a.fs2", "b.fs2", "c.fs2"}) {
    files.push_back(Source(name, "XSTR(\"new\", 1)\r\n"));
    out.Write(std::string(name) + "_XSTR.txt", "old");
  }
  Load(files);
  ui.answers = {true};
  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
  // Load goes through the chooser, so the log starts with "choose " and an empty starting folder,
  // since nothing was opened before.
  EXPECT_THAT(ui.log, ElementsAre("choose ", "folder " + GetCurrentDir(),
                                  Question(out / "a.fs2_XSTR.txt"), kCompleted));
  for (const char* name : {"a.fs2", "b.fs2", "c.fs2"}) {
    EXPECT_EQ(test::ReadFile(out / (std::string(name) + "_XSTR.txt")), RefReportOf(sources / name));
  }
  // OverwriteAll stays set after the batch, yet the batch below still asks again.
  EXPECT_TRUE(session.OverwriteAll);

  // A second export to the same folder, starting from an empty log; the folder chooser now starts
  // at the folder of the last export.
  ui.log.clear();
  ui.answers = {true};
  ExportTo(out.path());
  EXPECT_THAT(ui.log, ElementsAre("folder " + out.path(), Question(out / "a.fs2_XSTR.txt"),
                                  kCompleted))
      << "every batch asks again";
}

// Only b's report exists; answering no at b stops the batch. a's report is kept, b's edited file
// is left as it was, c's is never written, and a stopped batch does not remember its folder.
TEST_F(SessionTest, NoStopsTheBatchAndKeepsWhatWasWritten) {
  const std::string a = Source("a.fs2", "XSTR(\"a\", 1)\r\n");
  const std::string b = Source("b.fs2", "XSTR(\"b\", 1)\r\n");
  const std::string c = Source("c.fs2", "XSTR(\"c\", 1)\r\n");
  out.Write("b.fs2_XSTR.txt", "edited");
  Load({a, b, c});
  ui.answers = {false};
  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Stopped);
  EXPECT_EQ(ui.log.back(), kStopped);
  EXPECT_THAT(out.List(), ElementsAre("a.fs2_XSTR.txt", "b.fs2_XSTR.txt"));
  EXPECT_EQ(test::ReadFile(out / "b.fs2_XSTR.txt"), "edited");
  EXPECT_TRUE(session.LastSaveDir.empty());
}

// A directory in place of a's report makes the write fail with EFCreateError instead of asking to
// overwrite; b is never reached.
TEST_F(SessionTest, AFolderWithAReportsNameFailsWithoutAQuestion) {
  const std::string a = Source("a.fs2", "XSTR(\"a\", 1)\r\n");
  const std::string b = Source("b.fs2", "XSTR(\"b\", 1)\r\n");
  std::filesystem::create_directory(out / "a.fs2_XSTR.txt");
  Load({a, b});
  // The session is called directly with the folder queued, so that the exception reaches
  // EXPECT_THROW.
  ui.folders.push_back(out.path());
  EXPECT_THROW(session.ExportXstrReports(), EFCreateError);
  EXPECT_THAT(ui.log, ElementsAre("choose ", "folder " + GetCurrentDir()));
  EXPECT_THAT(out.List(), ElementsAre("a.fs2_XSTR.txt")) << "the batch ends at the error";
  EXPECT_TRUE(session.LastSaveDir.empty());
}

// Cancelling the chooser empties ChosenFiles but keeps the five sources already loaded, and they
// can still be exported.
TEST_F(SessionTest, ACancelledChooserKeepsTheLoadedSources) {
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(Source("m" + std::to_string(i) + ".fs2", "XSTR(\"x\", 1)\r\n"));
  }
  Load(files);
  ui.picks.push_back(std::nullopt);
  session.LoadSourceFiles();
  EXPECT_THAT(session.ChosenFiles, IsEmpty());
  EXPECT_EQ(session.LoadedCount, 5);

  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
  EXPECT_EQ(out.List().size(), 5u);
}

// A load whose second file cannot be opened throws EFOpenError. The earlier load's files, slots
// and folder remain, and only ChosenFiles shows the failed attempt.
TEST_F(SessionTest, AFailedLoadLeavesTheStateAsItWas) {
  const std::string a = Source("a.fs2", "XSTR(\"a\", 1)\r\n");
  Load({a});
  const std::string b = Source("b.fs2", "XSTR(\"b\", 1)\r\n");
  test::TempDir other;
  // The missing file lives in another temporary folder, so that nothing exists at that path.
  const std::string missing = other / "missing.fs2";
  try {
    Load({b, missing});
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    // The message names the path and ends with the platform's own reason for the failed open.
    EXPECT_EQ(test::ShownAsUtf8(e.Message()),
              "ファイル \"" + missing + "\" は開けません。" + test::MissingFileReason());
  }
  EXPECT_EQ(session.LoadedCount, 1);
  EXPECT_EQ(session.LastOpenDir, sources.path());
  EXPECT_THAT(session.LoadedFiles, ElementsAre(a));
  // Slot 0 still holds a's line, and slot 1 is empty although b opened without error before the
  // failure.
  EXPECT_EQ(session.SourceLines[0].Strings(0), "XSTR(\"a\", 1)");
  EXPECT_EQ(session.SourceLines[1].Count(), 0);
  EXPECT_THAT(session.ChosenFiles, ElementsAre(b, missing)) << "the chooser keeps its list";

  ExportTo(out.path());
  EXPECT_THAT(out.List(), ElementsAre("a.fs2_XSTR.txt"));
}

// Loading 1001 copies of one file fills every slot. A choice of 1002 is refused with
// ETooManyFilesError, and the loaded state stays as it was.
TEST_F(SessionTest, ASelectionBeyondTheSlotsIsRefused) {
  const std::string a = Source("a.fs2", "XSTR(\"a\", 1)\r\n");
  Load(std::vector<std::string>(1001, a));
  EXPECT_EQ(session.LoadedCount, 1001);
  EXPECT_EQ(session.SourceLines[1000].Count(), 1);

  const std::string b = Source("b.fs2", "b\r\n");
  ui.picks.push_back(std::vector<std::string>(1002, b));
  try {
    session.LoadSourceFiles();
    FAIL() << "no error";
  } catch (const ETooManyFilesError& e) {
    EXPECT_EQ(test::ShownAsUtf8(e.what()), "一度に読み込めるファイルは1001個までです (選択されたファイル: 1002個)");
  }
  EXPECT_EQ(session.LoadedCount, 1001);
  EXPECT_EQ(session.SourceLines[0].Strings(0), "XSTR(\"a\", 1)");
}

TEST_F(SessionTest, AStatementLeftOpenStillGivesACompleteReportAndANote) {
  const std::string a = Source("a.fs2", "x\r\nXSTR(\"never closed\r\n");
  const std::string b = Source("b.fs2", "XSTR(\"b\", 1)\r\n");
  Load({a, b});
  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
  EXPECT_EQ(test::ReadFile(out / "a.fs2_XSTR.txt"), RefReportOf(a));
  EXPECT_THAT(out.List(), ElementsAre("a.fs2_XSTR.txt", "b.fs2_XSTR.txt"));
  EXPECT_EQ(ui.log.back(), kCompleted);
  EXPECT_THAT(ui.lastNotes,
              ElementsAre("「" + a + "」の2行目で始まるXSTR文は、ファイルの終わりまで閉じられていません。"));
}

// Two sources named m.fs2 in different folders map to one report name. The second write asks
// before replacing the first report written in this batch, and answering no keeps the first
// report.
TEST_F(SessionTest, TwoSourcesOfOneNameAskBeforeTheSecondReplacesTheFirst) {
  test::TempDir second;
  const std::string a = Source("m.fs2", "XSTR(\"first\", 1)\r\n");
  const std::string b = second.Write("m.fs2", "XSTR(\"second\", 1)\r\n");
  Load({a, b});
  ui.answers = {false};
  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Stopped);
  // Log entries 0 and 1 are the file chooser and the folder chooser, so entry 2 is the question.
  EXPECT_EQ(ui.log[2], Question(out / "m.fs2_XSTR.txt"));
  EXPECT_EQ(test::ReadFile(out / "m.fs2_XSTR.txt"), RefReportOf(a));
}

// The report is built from the lines held in the slots when the file was loaded, not from the
// file's contents at export time.
TEST_F(SessionTest, TheReportShowsWhatWasLoaded) {
  const std::string a = Source("a.fs2", "XSTR(\"loaded\", 1)\r\n");
  Load({a});
  test::WriteFile(a, "XSTR(\"changed afterwards\", 1)\r\n");
  ExportTo(out.path());
  EXPECT_NE(test::ReadFile(out / "a.fs2_XSTR.txt").find("loaded"), std::string::npos);
}

// Larger sources are split on a second thread while the next ones are read; small ones in
// between are split at once. Every report must still be its own source's, whatever the mix.
TEST_F(SessionTest, LargeAndSmallSourcesInOneBatchEachGetTheirOwnReport) {
  std::vector<std::string> files;
  // Sizes in bytes; each file is filled with lines until its text reaches at least that size.
  const std::size_t sizes[] = {100 * 1024, 200, 150 * 1024, 70 * 1024, 10, 90 * 1024};
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    std::string text;
    for (std::size_t line = 0; text.size() < sizes[i]; ++line) {
      const std::string number = std::to_string(line);
      if (line % (7 + i) == 0) {
        text.append("$Name: XSTR(\"s").append(std::to_string(i)).append("-").append(number);
        text.append("\", ").append(number).append(")");
      } else if (line % (11 + i) == 0) {
        // These statements are never closed, so the reports also meet statements left open.
        text.append("$Message: XSTR(\"open on ").append(number);
      } else {
        text.append("+Text: plain line ").append(number);
      }
      text += "\r\n";
    }
    files.push_back(Source("s" + std::to_string(i) + ".fs2", text));
  }
  Load(files);
  ASSERT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
  for (const std::string& file : files) {
    // Each report is looked up by its source's file name and must match the model's report for
    // that very source.
    EXPECT_EQ(test::ReadFile(out / (ExtractFileName(file) + "_XSTR.txt")), RefReportOf(file)) << file;
  }
}

// Dropped files and a command line's files are loaded without the chooser, as if chosen; a
// smaller load empties the slots that a larger one filled, so that their memory is freed.
TEST_F(SessionTest, LoadingGivenFilesSkipsTheChooserAndEmptiesTheSlotsBeyond) {
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) {
    files.push_back(Source("m" + std::to_string(i) + ".fs2", "XSTR(\"x\", 1)\r\n"));
  }
  // This overload takes the paths directly; the later call with two paths must empty slots 2 and
  // 3.
  session.LoadSourceFiles(files);
  EXPECT_EQ(session.LoadedCount, 4);
  const std::vector<std::string> two(files.begin() + 2, files.end());
  session.LoadSourceFiles(two);
  EXPECT_THAT(ui.log, IsEmpty()) << "no chooser opened";
  EXPECT_EQ(session.LoadedCount, 2);
  EXPECT_EQ(session.ChosenFiles, two);
  EXPECT_EQ(session.LoadedFiles, two);
  EXPECT_EQ(session.LastOpenDir, sources.path());
  EXPECT_EQ(session.SourceLines[1].Strings(0), "XSTR(\"x\", 1)");
  // Slots beyond the new count have no lines and no text left.
  EXPECT_EQ(session.SourceLines[2].Count(), 0);
  EXPECT_EQ(session.SourceLines[3].Count(), 0);
  EXPECT_TRUE(session.SourceLines[3].Text().empty());

  EXPECT_EQ(ExportTo(out.path()), ExportOutcome::Completed);
  EXPECT_THAT(out.List(), ElementsAre("m2.fs2_XSTR.txt", "m3.fs2_XSTR.txt"));
}

// The windows list the diagnostics of one severity by the file's name and the line, when there
// is one; after the first 20, a line counts the others.
TEST(DiagnosticListTest, TheFirstTwentyOfASeverityAndACountOfTheRest) {
  // The listing shows only the file's name, not its folder.
  const std::string file = JoinPath("dir", "a.fs2_XSTR.txt");
  // The mark printed after a line number, taken from the shared texts.
  const std::string mark(texts::LineNumberMark.utf8);
  const auto shown = [](const std::vector<std::string>& lines) {
    std::vector<std::string> utf8;
    for (const std::string& line : lines) utf8.push_back(test::ShownAsUtf8(line));
    return utf8;
  };
  const std::vector<Diagnostic> mixed = {
      {Severity::Warning, file, 3, 7, "emptied"},
      {Severity::Error, file, 0, 0, "not a report"},
      {Severity::Error, file, 12, 5, "a quote"},
  };
  EXPECT_THAT(shown(DiagnosticList(mixed, Severity::Error)),
              ElementsAre("a.fs2_XSTR.txt: not a report", "a.fs2_XSTR.txt 12" + mark + ": a quote"));
  EXPECT_THAT(shown(DiagnosticList(mixed, Severity::Warning)),
              ElementsAre("a.fs2_XSTR.txt 3" + mark + ": emptied"));

  // At 20 errors exactly 20 lines are listed. Above 20, a 21st line counts the rest; for example,
  // 25 errors give 20 lines and a count of 5.
  for (const int errors : {20, 21, 25}) {
    SCOPED_TRACE(errors);
    // A warning of another severity is placed first, to show that it is neither listed nor
    // counted.
    std::vector<Diagnostic> many = {{Severity::Warning, file, 1, 0, "counted apart"}};
    for (int line = 1; line <= errors; ++line) {
      std::string message = "e";
      message += std::to_string(line);
      many.push_back({Severity::Error, file, line, 1, message});
    }
    const std::vector<std::string> lines = shown(DiagnosticList(many, Severity::Error));
    ASSERT_EQ(lines.size(), errors > 20 ? 21u : 20u);
    EXPECT_EQ(lines[19], "a.fs2_XSTR.txt 20" + mark + ": e20");
    if (errors > 20) {
      std::string more = "ほかに ";
      more.append(std::to_string(errors - 20)).append(" 件の問題があります");
      EXPECT_EQ(lines[20], more);
    }
  }
}

}  // namespace
}  // namespace tarnex
