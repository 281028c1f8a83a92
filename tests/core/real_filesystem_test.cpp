// The export against real file systems that refuse it: one that is full, and a read-only
// folder. The full one is a small tmpfs, so these tests mount one when they run as root and
// skip with a message otherwise (a read-only folder is then made with permissions).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/text/errors.h"
#include "core/platform/paths.h"
#include "core/app/session.h"
#include "tests/support/mounted_tmpfs.h"
#include "tests/support/model_report.h"
#include "tests/support/reference_model.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

using test::RefReportOf;

class RealFilesystemTest : public ::testing::Test {
 protected:
  // Three sources: a small one, one whose report is about 200 KB, and a small one.
  void LoadThree() {
    std::string big;
    for (int i = 0; i < 4000; ++i) big += "$Name: XSTR(\"line " + std::to_string(i) + "\", 1)\r\n";
    files = {sources.Write("a.fs2", "XSTR(\"a\", 1)\r\n"), sources.Write("b.fs2", big),
             sources.Write("c.fs2", "XSTR(\"c\", 1)\r\n")};
    ui.picks.push_back(files);
    session.LoadSourceFiles();
  }

  test::TempDir sources;
  std::vector<std::string> files;
  test::ScriptedUi ui;
  Session session{ui};
};

TEST_F(RealFilesystemTest, AFullDiskIsAWriteErrorAndLosesNoReport) {
  test::MountedTmpfs disk(256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "no full disk to test on: " << disk.Why();
  const std::string folder = disk.path();
  test::WriteFile(folder + "/b.fs2_XSTR.txt", "edited by hand\r\n");
  ASSERT_TRUE(disk.FillLeaving(16 * 1024)) << "the tmpfs did not fill up";
  LoadThree();

  ui.folders.push_back(folder);
  ui.answers = {true};
  try {
    session.ExportXstrReports();
    FAIL() << "no error";
  } catch (const EWriteError& e) {
    EXPECT_STREQ(e.what(), "ストリームへの書き込みエラー");
  }
  EXPECT_EQ(test::ReadFile(folder + "/a.fs2_XSTR.txt"), RefReportOf(files[0]));
  EXPECT_EQ(test::ReadFile(folder + "/b.fs2_XSTR.txt"), "edited by hand\r\n");
  EXPECT_THAT(test::TempDir::ListOf(folder),
              ElementsAre("a.fs2_XSTR.txt", "b.fs2_XSTR.txt", "filler"))
      << "no temporary file and no report of c";
  EXPECT_TRUE(session.LastSaveDir.empty());
}

TEST_F(RealFilesystemTest, AReadOnlyFolderIsACreateErrorWithThePath) {
  // Root writes into any folder whatever its permissions, so as root the folder is a
  // read-only file system instead.
  test::MountedTmpfs disk(64 * 1024);
  test::TempDir plain;
  std::string folder;
  if (disk.Mounted()) {
    test::WriteFile(disk.path() + "/a.fs2_XSTR.txt", "edited by hand\r\n");
    ASSERT_TRUE(disk.RemountReadOnly());
    folder = disk.path();
  } else if (::geteuid() != 0) {
    folder = plain / "out";
    std::filesystem::create_directory(folder);
    test::WriteFile(folder + "/a.fs2_XSTR.txt", "edited by hand\r\n");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
  } else {
    GTEST_SKIP() << "no read-only folder to test on: " << disk.Why();
  }
  LoadThree();

  ui.folders.push_back(folder);
  ui.answers = {true};
  try {
    session.ExportXstrReports();
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_THAT(e.Message(), StartsWith("ファイル \"" + folder + "/a.fs2_XSTR.txt\" を作成できません。"));
  }
  EXPECT_EQ(test::ReadFile(folder + "/a.fs2_XSTR.txt"), "edited by hand\r\n");
  EXPECT_THAT(test::TempDir::ListOf(folder), ElementsAre("a.fs2_XSTR.txt"));
  EXPECT_TRUE(session.LastSaveDir.empty());
}

}  // namespace
}  // namespace tarnex
