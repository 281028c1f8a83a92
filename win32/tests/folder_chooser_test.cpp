// The shell's folder browser as the export opens it: the prompt, the incoming folder
// preselected and shown in the status line, OK giving that folder and Cancel leaving it; the
// write-back's prompts whole in the part of its title that shows. Needs a display
// (TARNEX_DISPLAY_TESTS).

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/folder_chooser.h"
#include "win32/tests/box_watcher.h"
#include "core/text/texts.h"

namespace tarnex::win32 {
namespace {

using ::testing::Contains;

// The control of a box that shows a text.
struct ControlSearch {
  const char* text;
  HWND found;
};

BOOL CALLBACK FindControl(HWND control, LPARAM data) {
  auto* search = reinterpret_cast<ControlSearch*>(data);
  char shown[1024] = {};
  GetWindowTextA(control, shown, sizeof shown);
  if (std::string(shown) == search->text) search->found = control;
  return search->found == nullptr;
}

// A control below the title's top that covers part of it (the status line does under wine):
// the title shows only what lies above it.
struct Cover {
  HWND title;
  RECT rect;  // the title's, on the screen; its bottom moves up to the first control over it
};

BOOL CALLBACK ClipAtCover(HWND control, LPARAM data) {
  auto* cover = reinterpret_cast<Cover*>(data);
  RECT rect{};
  if (control == cover->title || !IsWindowVisible(control) || !GetWindowRect(control, &rect)) {
    return TRUE;
  }
  const bool across = rect.left < cover->rect.right && rect.right > cover->rect.left;
  if (across && rect.top > cover->rect.top && rect.top < cover->rect.bottom) {
    cover->rect.bottom = rect.top;
  }
  return TRUE;
}

// How a prompt sits in the browser's title: the room the control shows, and what its text
// takes in the control's font and width, broken into lines as a static control breaks it.
struct PromptFit {
  bool found = false;
  SIZE room{};
  SIZE needed{};
  int lineHeight = 0;
};

PromptFit MeasurePrompt(const SystemText& prompt) {
  PromptFit fit;
  test::SeenBox seen;
  std::thread answerer = test::Answer("", seen, [&prompt, &fit](HWND box) {
    ControlSearch search{prompt.cp932.data(), nullptr};
    EnumChildWindows(box, FindControl, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      RECT client{};
      GetClientRect(search.found, &client);
      Cover cover{search.found, {}};
      GetWindowRect(search.found, &cover.rect);
      EnumChildWindows(box, ClipAtCover, reinterpret_cast<LPARAM>(&cover));
      client.bottom = std::min(client.bottom, cover.rect.bottom - cover.rect.top);
      const HDC dc = GetDC(search.found);
      const auto font = reinterpret_cast<HFONT>(SendMessageA(search.found, WM_GETFONT, 0, 0));
      const HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
      RECT text{0, 0, client.right, 0};
      DrawTextA(dc, prompt.cp932.data(), static_cast<int>(prompt.cp932.size()), &text,
                DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK);
      TEXTMETRICA metrics{};
      GetTextMetricsA(dc, &metrics);
      SelectObject(dc, old);
      ReleaseDC(search.found, dc);
      fit = {true, {client.right, client.bottom}, {text.right, text.bottom},
             static_cast<int>(metrics.tmHeight)};
    }
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  std::string folder = "C:\\windows";
  SelectOutputFolder(folder, prompt);
  answerer.join();
  return fit;
}

// The browser shows as much of its prompt as its title holds (two lines under wine): each of
// the write-back's prompts, and the numbering's, is whole in it.
TEST(FolderChooserTest, TheWriteBacksPromptsAreWholeInTheBrowsersTitle) {
  if (std::getenv("TARNEX_DISPLAY_TESTS") == nullptr) GTEST_SKIP() << "needs a display";
  for (const SystemText* prompt :
       {&texts::ReportFolderPrompt, &texts::CatalogFolderPrompt, &texts::WriteBackFolderPrompt,
        &texts::IdsFolderPrompt}) {
    SCOPED_TRACE(std::string(prompt->utf8));
    const PromptFit fit = MeasurePrompt(*prompt);
    ASSERT_TRUE(fit.found);
    std::printf("title %ldx%ld, the prompt takes %ldx%ld (lines of %d)\n", fit.room.cx,
                fit.room.cy, fit.needed.cx, fit.needed.cy, fit.lineHeight);
    EXPECT_LE(fit.needed.cx, fit.room.cx);
    EXPECT_LE(fit.needed.cy, fit.room.cy);
  }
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
