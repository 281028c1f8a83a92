// The boxes as the user meets them: a helper thread waits for each box, reads it, and answers
// with a key as a person would. The boxes need a display, so these tests run only when the
// smoke test's X server is there (TARNEX_DISPLAY_TESTS).

#include "win32/message_boxes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "win32/ui_texts.h"
#include "win32/window_ui.h"

namespace tarnex::win32 {
namespace {

struct SeenBox {
  bool found = false;
  std::string caption, text, yes, no;
  bool centred = false;
};

std::string TextOf(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Waits for the thread's next box captioned caption, reads it, then lets answer reply to it.
std::thread Answer(const std::string& caption, SeenBox& seen, std::function<void(HWND)> answer) {
  return std::thread([caption, &seen, answer] {
    for (int attempt = 0; attempt < 200 && !seen.found; ++attempt) {
      const HWND box = FindWindowA("#32770", caption.c_str());
      if (box != nullptr && IsWindowVisible(box)) {
        seen.found = true;
        seen.caption = TextOf(box);
        seen.text = TextOf(GetDlgItem(box, 0xFFFF));  // the message box's text
        seen.yes = TextOf(GetDlgItem(box, IDYES));
        seen.no = TextOf(GetDlgItem(box, IDNO));
        RECT area{}, rect{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        GetWindowRect(box, &rect);
        seen.centred = std::abs((rect.left + rect.right) - (area.left + area.right)) <= 2 &&
                       std::abs((rect.top + rect.bottom) - (area.top + area.bottom)) <= 2;
        answer(box);
        return;
      }
      Sleep(50);
    }
  });
}

void Key(HWND box, WPARAM key) {
  const HWND focus = GetDlgItem(box, IDYES) != nullptr ? GetDlgItem(box, IDYES) : box;
  PostMessageA(focus, WM_KEYDOWN, key, 0);
  PostMessageA(focus, WM_KEYUP, key, 0);
}

void Char(HWND box, char c) {
  PostMessageA(GetDlgItem(box, IDYES), WM_CHAR, static_cast<WPARAM>(c), 0);
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TARNEX_DISPLAY_TESTS") == nullptr) GTEST_SKIP() << "needs a display";
  }
};

TEST_F(MessageBoxTest, ConfirmationAsksWithJapaneseButtonsAndOnlyYesIsYes) {
  struct Case {
    const char* name;
    std::function<void(HWND)> answer;
    bool yes;
  };
  const Case cases[] = {
      {"Enter takes the default, Yes", [](HWND box) { Key(box, VK_RETURN); }, true},
      {"the mnemonic Y", [](HWND box) { Char(box, 'y'); }, true},
      {"the mnemonic N", [](HWND box) { Char(box, 'n'); }, false},
      {"Esc", [](HWND box) { Key(box, VK_ESCAPE); }, false},
      {"closing the box", [](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); }, false},
  };
  const std::string caption(texts::ConfirmCaption.cp932);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeenBox seen;
    std::thread answerer = Answer(caption, seen, c.answer);
    const bool yes = AskConfirmation(nullptr, "overwrite?");
    answerer.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(seen.text, "overwrite?");
    EXPECT_EQ(seen.yes, texts::YesButton.cp932);
    EXPECT_EQ(seen.no, texts::NoButton.cp932);
    EXPECT_TRUE(seen.centred);
  }
}

TEST_F(MessageBoxTest, InformationAndErrorsAreCaptionedWithTheTitle) {
  WindowUi ui;
  EXPECT_EQ(ui.Title(), "win32_tests");  // this program is win32_tests.exe
  const auto ok = [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); };

  SeenBox info;
  std::thread answerer = Answer(ui.Title(), info, ok);
  ui.Inform("done", {"note 1", "note 2"});
  answerer.join();
  ASSERT_TRUE(info.found);
  EXPECT_EQ(info.text, "done\nnote 1\nnote 2");
  EXPECT_TRUE(info.centred);

  SeenBox error;
  answerer = Answer(ui.Title(), error, ok);
  ui.ShowError("cannot open");
  answerer.join();
  ASSERT_TRUE(error.found);
  EXPECT_EQ(error.text, "cannot open.");
}

}  // namespace
}  // namespace tarnex::win32
