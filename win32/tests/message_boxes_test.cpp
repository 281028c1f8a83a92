// The boxes as the user meets them, answered by key. They need a display, so these tests run
// only where the smoke test's X server is (TARNEX_DISPLAY_TESTS).

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "win32/message_boxes.h"
#include "win32/tests/box_watcher.h"
#include "core/text/texts.h"
#include "win32/window_ui.h"

namespace tarnex::win32 {
namespace {

using test::Answer;
using test::Char;
using test::Key;
using test::SeenBox;

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only whether the variable is set is checked, not its value; skipping in SetUp skips the test
    // body as well.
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
  // The answerer looks for the box by this caption, so it must be the CP932 form the box is shown
  // with.
  const std::string caption(texts::ConfirmCaption.cp932);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeenBox seen;
    // The answerer thread is started first because AskConfirmation returns only once the box has
    // been answered.
    std::thread answerer = Answer(caption, seen, c.answer);
    const bool yes = AskConfirmation(nullptr, "overwrite?");
    // Joining before reading seen makes sure the thread has finished filling it in.
    answerer.join();
    // ASSERT returns from the whole test, so a missing box also skips the remaining cases.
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
  // The title is taken from the running program's file name.
  EXPECT_EQ(ui.Title(), "win32_tests");  // this program is win32_tests.exe
  const auto ok = test::PressOk;

  SeenBox info;
  std::thread answerer = Answer(ui.Title(), info, ok);
  ui.Inform("done", {"note 1", "note 2"});
  answerer.join();
  ASSERT_TRUE(info.found);
  // Inform puts the message and then each note on lines of their own, joined by "\n".
  EXPECT_EQ(info.text, "done\nnote 1\nnote 2");
  EXPECT_TRUE(info.centred);

  SeenBox error;
  // Assigning a new thread is allowed only because the previous one was joined; assigning over a
  // joinable std::thread calls std::terminate.
  answerer = Answer(ui.Title(), error, ok);
  ui.ShowError("cannot open");
  answerer.join();
  ASSERT_TRUE(error.found);
  // ShowError adds a full stop to a message that ends in a plain letter.
  EXPECT_EQ(error.text, "cannot open.");
}

}  // namespace
}  // namespace tarnex::win32
