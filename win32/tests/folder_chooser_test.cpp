// The shell's folder browser as the export opens it: the prompt, the incoming folder
// preselected and shown in the status line, OK giving that folder and Cancel leaving it.
// Needs a display (TARNEX_DISPLAY_TESTS).

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win32/folder_chooser.h"
#include "win32/tests/box_watcher.h"
#include "core/text/texts.h"

namespace tarnex::win32 {
namespace {

using ::testing::Contains;

TEST(FolderChooserTest, OpensOnTheFolderItIsGivenAndReturnsTheChoice) {
  if (std::getenv("TARNEX_DISPLAY_TESTS") == nullptr) GTEST_SKIP() << "needs a display";
  // A folder the browser's namespace reaches in every wine prefix, wherever the checkout lies.
  const std::string current = "C:\\windows\\system32";
  test::SeenBox cancelled;
  std::thread answerer = test::Answer("", cancelled, [](HWND box) {
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  std::string folder = "C:\\windows";
  EXPECT_FALSE(SelectOutputFolder(folder, texts::FolderPrompt));
  answerer.join();
  ASSERT_TRUE(cancelled.found);
  EXPECT_EQ(folder, "C:\\windows");
  EXPECT_THAT(cancelled.controls, Contains(std::string(texts::FolderPrompt.cp932)));
  EXPECT_THAT(cancelled.controls, Contains(std::string("C:\\windows")));  // the status line

  test::SeenBox confirmed;
  answerer = test::Answer("", confirmed, [&current](HWND box) {
    // As a person would: OK once the status line shows the folder the browser opened on.
    test::WaitForText(box, current, 5);
    test::PressOk(box);
  });
  folder = current;
  EXPECT_TRUE(SelectOutputFolder(folder, texts::FolderPrompt));
  answerer.join();
  ASSERT_TRUE(confirmed.found);
  EXPECT_EQ(folder, current);
}

}  // namespace
}  // namespace tarnex::win32
