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
#include "win32/ui_texts.h"

namespace tarnex::win32 {
namespace {

using ::testing::Contains;

struct TextSearch {
  const std::string* text;
  bool found;
};

// EnumChildWindows' callback: a system callback, so of the system's calling convention, which
// on 32-bit Windows a lambda does not have.
BOOL CALLBACK FindText(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<TextSearch*>(data);
  char buffer[MAX_PATH + 1] = {};
  GetWindowTextA(child, buffer, sizeof buffer);
  search->found = search->found || *search->text == buffer;
  return !search->found;
}

// True when a control of box shows text.
bool ShowsText(HWND box, const std::string& text) {
  TextSearch search{&text, false};
  EnumChildWindows(box, FindText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(FolderChooserTest, OpensOnTheFolderItIsGivenAndReturnsTheChoice) {
  if (std::getenv("TARNEX_DISPLAY_TESTS") == nullptr) GTEST_SKIP() << "needs a display";
  // A folder the browser's namespace reaches in every wine prefix, wherever the checkout lies.
  const std::string current = "C:\\windows\\system32";
  test::SeenBox cancelled;
  std::thread answerer = test::Answer("", cancelled, [](HWND box) {
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  std::string folder = "C:\\windows";
  EXPECT_FALSE(SelectOutputFolder(folder));
  answerer.join();
  ASSERT_TRUE(cancelled.found);
  EXPECT_EQ(folder, "C:\\windows");
  EXPECT_THAT(cancelled.controls, Contains(std::string(texts::FolderPrompt.cp932)));
  EXPECT_THAT(cancelled.controls, Contains(std::string("C:\\windows")));  // the status line

  test::SeenBox confirmed;
  answerer = test::Answer("", confirmed, [&current](HWND box) {
    // As a person would: OK once the status line shows the folder the browser opened on.
    for (int i = 0; i < 100 && !ShowsText(box, current); ++i) Sleep(50);
    test::PressOk(box);
  });
  folder = current;
  EXPECT_TRUE(SelectOutputFolder(folder));
  answerer.join();
  ASSERT_TRUE(confirmed.found);
  EXPECT_EQ(folder, current);
}

}  // namespace
}  // namespace tarnex::win32
