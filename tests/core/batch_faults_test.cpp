// Every file operation of a load and of an export, made to fail at each of its calls in a batch
// of three sources: the error names the file it concerns, nothing already on disk is changed or
// lost, no temporary file stays, and the session is exactly as the failed operation must leave
// it. A clean run of the same batch first counts the calls and records whose file each was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/text/errors.h"
#include "core/platform/paths.h"
#include "core/app/session.h"
#include "tests/support/cp932_text.h"
#include "tests/support/fault_platform.h"
#include "tests/support/model_report.h"
#include "tests/support/reference_model.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

using test::Op;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kReason = "injected failure";
constexpr const char* kHandEdited = "edited by hand\r\n";

using test::RefReportOf;

// What of a session a failed operation may or may not change.
struct State {
  std::vector<std::vector<std::string>> slots;  // the first four slots
  int loadedCount;
  std::vector<std::string> loadedFiles;
  std::string lastOpenDir;
  std::string lastSaveDir;
  bool operator==(const State&) const = default;
};

State Snapshot(const Session& session) {
  State state{{}, session.LoadedCount, session.LoadedFiles, session.LastOpenDir,
              session.LastSaveDir};
  for (int k = 0; k < 4; ++k) {
    std::vector<std::string> lines;
    const TStringList& slot = session.SourceLines[static_cast<std::size_t>(k)];
    for (int i = 0; i < slot.Count(); ++i) lines.emplace_back(slot.Strings(i));
    state.slots.push_back(lines);
  }
  return state;
}

// A session that has loaded two older sources and completed one export, and a batch of three
// new sources; the output folder holds a hand-edited report of the second and a file of the
// user's own.
struct Batch {
  Batch() {
    older = {olderDir.Write("old1.fs2", "XSTR(\"old\", 1)\r\n"), olderDir.Write("old2.tbl", "x\n")};
    // The first source is big enough to be split beside the reading of the next ones.
    sources = {sourceDir.Write("a.fs2", "#Messages\r\n$Name: XSTR(\"Hi (GTA)\r\nthere\", 3)\r\n" +
                                            std::string(100 * 1024, 'm')),
               sourceDir.Write("b.fs2", "XSTR(\"\x83\x5C\", 9)\n"),
               sourceDir.Write("c.tbl", std::string(5000, 'x') + "XSTR(\"long\", 2)")};
    for (const auto& source : sources) reports.push_back(out / (ExtractFileName(source) + "_XSTR.txt"));
    out.Write("b.fs2_XSTR.txt", kHandEdited);
    out.Write("notes.txt", "mine");
  }
  void LoadOlder() {
    ui.picks.push_back(older);
    session.LoadSourceFiles();
    ui.folders.push_back(earlier.path());
    ASSERT_EQ(session.ExportXstrReports(), ExportOutcome::Completed);
    ui.log.clear();
  }
  void LoadNew() {
    ui.picks.push_back(sources);
    session.LoadSourceFiles();
  }
  ExportOutcome Export() {
    ui.folders.push_back(out.path());
    ui.answers = {true};
    return session.ExportXstrReports();
  }
  // The index of the report of the given name.
  std::size_t ReportIndex(const std::string& name) const {
    return static_cast<std::size_t>(std::find(reports.begin(), reports.end(), out / name) -
                                    reports.begin());
  }
  // The output folder after reports 0 .. written - 1 of this batch were written.
  void ExpectOutputAfter(std::size_t written) const {
    std::vector<std::string> names = {"b.fs2_XSTR.txt", "notes.txt"};
    for (std::size_t i = 0; i < written; ++i) names.push_back(ExtractFileName(reports[i]));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_THAT(out.List(), ElementsAreArray(names)) << "a report lost or a temporary file left";
    for (std::size_t i = 0; i < written; ++i) {
      EXPECT_EQ(test::ReadFile(reports[i]), RefReportOf(sources[i])) << reports[i];
    }
    if (written <= 1) {
      EXPECT_EQ(test::ReadFile(reports[1]), kHandEdited);
    }
    EXPECT_EQ(test::ReadFile(out / "notes.txt"), "mine");
  }

  test::TempDir olderDir, sourceDir, earlier, out;
  std::vector<std::string> older, sources, reports;
  test::ScriptedUi ui;
  Session session{ui};
};

// The file names of the calls a clean run of an operation makes, by op (each batch has folders
// of its own, so calls are matched by name).
std::vector<std::string> Names(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const auto& path : paths) names.push_back(ExtractFileName(path));
  return names;
}

std::map<Op, std::vector<std::string>> CleanRunCalls(bool exporting) {
  Batch batch;
  batch.LoadOlder();
  test::FaultPlatform counting;
  ScopedPlatform scoped(counting);
  if (exporting) {
    batch.LoadNew();
    test::FaultPlatform exportCounting;
    ScopedPlatform scopedExport(exportCounting);
    EXPECT_EQ(batch.Export(), ExportOutcome::Completed);
    std::map<Op, std::vector<std::string>> calls;
    for (Op op : {Op::CreateTemp, Op::Write, Op::Close, Op::Replace, Op::Remove}) {
      calls[op] = Names(exportCounting.Paths(op));
    }
    return calls;
  }
  batch.LoadNew();
  std::map<Op, std::vector<std::string>> calls;
  for (Op op : {Op::Open, Op::Size, Op::Read, Op::Close}) calls[op] = Names(counting.Paths(op));
  return calls;
}

TEST(BatchFaultsTest, AFailedLoadLeavesTheSessionExactlyAsItWas) {
  const auto calls = CleanRunCalls(false);
  ASSERT_EQ(calls.at(Op::Open).size(), 3u);
  for (Op op : {Op::Open, Op::Size, Op::Read}) {
    for (std::size_t k = 1; k <= calls.at(op).size(); ++k) {
      SCOPED_TRACE(std::string(test::OpName(op)) + " call " + std::to_string(k));
      Batch batch;
      batch.LoadOlder();
      const State before = Snapshot(batch.session);
      test::FaultPlatform platform;
      ScopedPlatform scoped(platform);
      platform.FailOn(op, static_cast<int>(k), kReason);
      try {
        batch.LoadNew();
        ADD_FAILURE() << "no error";
      } catch (const EFOpenError& e) {
        EXPECT_EQ(test::ShownAsUtf8(e.Message()), "ファイル \"" + batch.sourceDir / calls.at(op)[k - 1] +
                                   "\" は開けません。" + kReason);
      }
      EXPECT_EQ(Snapshot(batch.session), before);
      EXPECT_EQ(batch.session.ChosenFiles, batch.sources) << "the chooser's own list is new";
      EXPECT_EQ(platform.OpenFiles(), 0u) << "a source left open";
    }
  }
  // Closing a source that was read whole loses nothing: the load completes.
  for (std::size_t k = 1; k <= calls.at(Op::Close).size(); ++k) {
    Batch batch;
    batch.LoadOlder();
    test::FaultPlatform platform;
    ScopedPlatform scoped(platform);
    platform.FailOn(Op::Close, static_cast<int>(k), kReason);
    batch.LoadNew();
    EXPECT_EQ(batch.session.LoadedCount, 3);
    EXPECT_EQ(batch.session.LoadedFiles, batch.sources);
  }
}

TEST(BatchFaultsTest, AFailedExportKeepsEveryReportAndStopsThere) {
  const auto calls = CleanRunCalls(true);
  ASSERT_EQ(calls.at(Op::Replace).size(), 3u);
  ASSERT_TRUE(calls.at(Op::Remove).empty()) << "a clean export removes nothing";

  struct Fault {
    Op op;
    bool diskFull;  // from this write on the disk takes nothing, instead of the call failing
  };
  std::vector<Fault> faults;
  for (Op op : {Op::CreateTemp, Op::Write, Op::Close, Op::Replace}) faults.push_back({op, false});
  faults.push_back({Op::Write, true});

  for (const Fault fault : faults) {
    for (std::size_t k = 1; k <= calls.at(fault.op).size(); ++k) {
      SCOPED_TRACE(std::string(fault.diskFull ? "full disk from write" : test::OpName(fault.op)) +
                   " call " + std::to_string(k));
      Batch batch;
      batch.LoadOlder();
      batch.LoadNew();
      const State before = Snapshot(batch.session);
      const std::size_t failing = batch.ReportIndex(calls.at(fault.op)[k - 1]);
      ASSERT_LT(failing, 3u);
      {
        test::FaultPlatform platform;
        ScopedPlatform scoped(platform);
        if (fault.diskFull) {
          platform.FullFromWrite(static_cast<int>(k));
        } else {
          platform.FailOn(fault.op, static_cast<int>(k), kReason);
        }
        const bool createError = fault.op == Op::CreateTemp || fault.op == Op::Replace;
        try {
          batch.Export();
          ADD_FAILURE() << "no error";
        } catch (const EFCreateError& e) {
          EXPECT_TRUE(createError);
          EXPECT_EQ(test::ShownAsUtf8(e.Message()), "ファイル \"" + batch.reports[failing] + "\" を作成できません。" +
                                     kReason);
        } catch (const EWriteError& e) {
          EXPECT_FALSE(createError);
          EXPECT_EQ(test::ShownAsUtf8(e.what()), "ストリームへの書き込みエラー");
        }
        EXPECT_EQ(platform.OpenFiles(), 0u) << "a file left open";
      }
      batch.ExpectOutputAfter(failing);
      EXPECT_EQ(Snapshot(batch.session), before) << "LastSaveDir must stay the earlier folder";
      EXPECT_EQ(batch.session.OverwriteAll, failing >= 1) << "asked at the second report";
      EXPECT_THAT(batch.ui.log, Not(Contains(HasSubstr("inform")))) << "no message follows";

      // Nothing is left in the way: the same export then completes.
      batch.ui.log.clear();
      EXPECT_EQ(batch.Export(), ExportOutcome::Completed);
      batch.ExpectOutputAfter(3);
    }
  }
}

// When even the temporary file cannot be removed, the user still learns of the first failure,
// and every report stays as it was.
TEST(BatchFaultsTest, ATemporaryFileThatCannotBeRemovedHidesNoError) {
  Batch batch;
  batch.LoadNew();
  test::FaultPlatform platform;
  ScopedPlatform scoped(platform);
  platform.FailOn(Op::Write, 2, kReason);
  platform.FailOn(Op::Remove, 1, "cannot remove");
  EXPECT_THROW(batch.Export(), EWriteError);
  EXPECT_EQ(platform.Calls(Op::Remove), 1);
  EXPECT_EQ(test::ReadFile(batch.reports[1]), kHandEdited);
  EXPECT_EQ(test::ReadFile(batch.reports[0]), RefReportOf(batch.sources[0]));
  // The one temporary file left is the only extra name in the folder.
  const auto names = batch.out.List();
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.find(".tmp") != std::string::npos; }),
            1);
}

}  // namespace
}  // namespace tarnex
