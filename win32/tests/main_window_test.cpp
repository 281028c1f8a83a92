// The main window in this process, where its font and class can be read: the design's font,
// the button face, and a dropped file going the way of a chosen one, up to the error box.
// Needs a display (TARNEX_DISPLAY_TESTS), like the boxes.

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/app/application_title.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/app/main_form_layout.h"
#include "win32/main_window.h"
#include "win32/settings.h"
#include "win32/tests/box_watcher.h"
#include "win32/ui_rules.h"
#include "core/text/texts.h"

namespace tarnex::win32 {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TARNEX_DISPLAY_TESTS") == nullptr) GTEST_SKIP() << "needs a display";
  }
  // A window that goes ends the message loop, as the program's main window does; the quit it
  // leaves behind would end the next test's boxes at once.
  void TearDown() override {
    MSG message{};
    while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
};

// The drop of one file as the shell hands it over: a DROPFILES block with ANSI names.
HGLOBAL DropOf(const std::string& path) {
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                     sizeof(DROPFILES) + path.size() + 2);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size());
  GlobalUnlock(memory);
  return memory;
}

TEST_F(MainWindowTest, ControlsUseTheDesignedFontOnTheButtonFace) {
  MainWindow form(GetModuleHandleA(nullptr));
  ASSERT_NE(form.Handle(), nullptr);
  EXPECT_EQ(GetClassLongPtrA(form.Handle(), GCLP_HBRBACKGROUND),
            static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
  for (const layout::Control& control : layout::Controls) {
    SCOPED_TRACE(control.id);
    const auto font =
        reinterpret_cast<HFONT>(SendDlgItemMessageA(form.Handle(), control.id, WM_GETFONT, 0, 0));
    LOGFONTA logFont{};
    ASSERT_NE(GetObjectA(font, sizeof logFont, &logFont), 0);
    EXPECT_STREQ(logFont.lfFaceName, texts::FontFace.cp932.data());
    EXPECT_EQ(logFont.lfHeight, -layout::FontHeight);  // the character height, at 96 dpi
    EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
  }
}

TEST_F(MainWindowTest, ADroppedFileIsLoadedAndItsErrorShown) {
  MainWindow form(GetModuleHandleA(nullptr));
  ASSERT_NE(form.Handle(), nullptr);
  const std::string missing = NativePlatform().CurrentDir() + "\\no such source.fs2";
  const std::string title = ApplicationTitle("win32_tests.exe", PathStyle::Windows, NativePlatform().ActiveCodePage());

  test::SeenBox error;
  std::thread answerer = test::Answer(title, error, test::PressOk);
  SendMessageA(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(missing)), 0);
  answerer.join();
  ASSERT_TRUE(error.found);
  char reason[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, ERROR_FILE_NOT_FOUND, 0, reason, sizeof reason, nullptr);
  while (length > 0 && (reason[length - 1] == '\r' || reason[length - 1] == '\n')) --length;
  const std::string message =
      Fill(Display(tarnex::texts::OpenError), {missing, std::string(reason, length)});
  EXPECT_EQ(error.text, ErrorBoxText(message, NativePlatform().ActiveCodePage()));
}

// The UTF-8 check item in the system menu switches and is remembered for the next window.
TEST_F(MainWindowTest, TheUtf8ItemIsRememberedInTheRegistry) {
  WriteUtf8Setting(false);
  const auto checked = [](HWND window) {
    return (GetMenuState(GetSystemMenu(window, FALSE), MainWindow::Utf8Command, MF_BYCOMMAND) &
            MF_CHECKED) != 0;
  };
  {
    MainWindow form(GetModuleHandleA(nullptr));
    ASSERT_NE(form.Handle(), nullptr);
    EXPECT_FALSE(checked(form.Handle()));
    SendMessageA(form.Handle(), WM_SYSCOMMAND, MainWindow::Utf8Command, 0);
    EXPECT_TRUE(checked(form.Handle()));
    EXPECT_TRUE(ReadUtf8Setting());
  }
  MainWindow again(GetModuleHandleA(nullptr));
  EXPECT_TRUE(checked(again.Handle()));
  SendMessageA(again.Handle(), WM_SYSCOMMAND, MainWindow::Utf8Command, 0);
  EXPECT_FALSE(ReadUtf8Setting());
}

// The PO check item in the system menu switches the session to catalogs and the notes to their
// names, is remembered for the next window, and unchecked gives the notes back as designed.
TEST_F(MainWindowTest, ThePoItemSwitchesTheNotesAndIsRememberedInTheRegistry) {
  WritePoSetting(false);
  const auto checked = [](HWND window) {
    return (GetMenuState(GetSystemMenu(window, FALSE), MainWindow::PoCommand, MF_BYCOMMAND) &
            MF_CHECKED) != 0;
  };
  const auto text = [](HWND window, int id) {
    char shown[512] = {};
    GetDlgItemTextA(window, id, shown, sizeof shown);
    return std::string(shown);
  };
  const auto width = [](HWND window, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(window, id), &rect);
    return rect.right - rect.left;
  };
  {
    MainWindow form(GetModuleHandleA(nullptr));
    ASSERT_NE(form.Handle(), nullptr);
    char item[256] = {};
    ASSERT_GT(GetMenuStringA(GetSystemMenu(form.Handle(), FALSE), MainWindow::PoCommand, item,
                             sizeof item, MF_BYCOMMAND),
              0);
    EXPECT_EQ(std::string(item), texts::PoMenu.cp932);
    EXPECT_FALSE(checked(form.Handle()));
    EXPECT_EQ(text(form.Handle(), layout::Label1), texts::SuffixNote.cp932);
    const LONG designed = width(form.Handle(), layout::Label1);
    SendMessageA(form.Handle(), WM_SYSCOMMAND, MainWindow::PoCommand, 0);
    EXPECT_TRUE(checked(form.Handle()));
    EXPECT_TRUE(ReadPoSetting());
    EXPECT_FALSE(ReadUtf8Setting()) << "the items are remembered apart";
    EXPECT_EQ(text(form.Handle(), layout::Label1), texts::PoSuffixNote.cp932);
    EXPECT_EQ(text(form.Handle(), layout::Label2), texts::PoExampleNote.cp932);
    SendMessageA(form.Handle(), WM_SYSCOMMAND, MainWindow::PoCommand, 0);
    EXPECT_EQ(text(form.Handle(), layout::Label2), texts::ExampleNote.cp932);
    EXPECT_EQ(width(form.Handle(), layout::Label1), designed);
    SendMessageA(form.Handle(), WM_SYSCOMMAND, MainWindow::PoCommand, 0);
  }
  MainWindow again(GetModuleHandleA(nullptr));
  EXPECT_TRUE(checked(again.Handle()));
  EXPECT_EQ(text(again.Handle(), layout::Label1), texts::PoSuffixNote.cp932);
  SendMessageA(again.Handle(), WM_SYSCOMMAND, MainWindow::PoCommand, 0);
  EXPECT_FALSE(ReadPoSetting());
  EXPECT_EQ(text(again.Handle(), layout::Label1), texts::SuffixNote.cp932);
}

// The write-back is in the system menu too; with nothing loaded it says so.
TEST_F(MainWindowTest, TheWriteBackIsInTheSystemMenuAndNeedsLoadedSources) {
  MainWindow form(GetModuleHandleA(nullptr));
  ASSERT_NE(form.Handle(), nullptr);
  char item[256] = {};
  ASSERT_GT(GetMenuStringA(GetSystemMenu(form.Handle(), FALSE), MainWindow::WriteBackCommand,
                           item, sizeof item, MF_BYCOMMAND),
            0);
  EXPECT_EQ(std::string(item), texts::WriteBackMenu.cp932);

  const std::string title =
      ApplicationTitle("win32_tests.exe", PathStyle::Windows, NativePlatform().ActiveCodePage());
  test::SeenBox box;
  std::thread answerer = test::Answer(title, box, test::PressOk);
  SendMessageA(form.Handle(), WM_SYSCOMMAND, MainWindow::WriteBackCommand, 0);
  answerer.join();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, texts::NothingLoaded.cp932);
}

// The numbering is in the context menu and in the system menu, under the write-back; with
// nothing loaded it says so.
TEST_F(MainWindowTest, TheNumberingIsInTheSystemMenuAndNeedsLoadedSources) {
  MainWindow form(GetModuleHandleA(nullptr));
  ASSERT_NE(form.Handle(), nullptr);
  const HMENU system = GetSystemMenu(form.Handle(), FALSE);
  char item[256] = {};
  ASSERT_GT(GetMenuStringA(system, MainWindow::IdsCommand, item, sizeof item, MF_BYCOMMAND), 0);
  EXPECT_EQ(std::string(item), texts::IdsMenu.cp932);
  const int count = GetMenuItemCount(system);
  int writeBack = -1;
  int ids = -1;
  for (int k = 0; k < count; ++k) {
    const UINT id = GetMenuItemID(system, k);
    if (id == MainWindow::WriteBackCommand) writeBack = k;
    if (id == MainWindow::IdsCommand) ids = k;
  }
  EXPECT_EQ(ids, writeBack + 1);

  const std::string title =
      ApplicationTitle("win32_tests.exe", PathStyle::Windows, NativePlatform().ActiveCodePage());
  test::SeenBox box;
  std::thread answerer = test::Answer(title, box, test::PressOk);
  SendMessageA(form.Handle(), WM_SYSCOMMAND, MainWindow::IdsCommand, 0);
  answerer.join();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, texts::NothingLoaded.cp932);
}

}  // namespace
}  // namespace tarnex::win32
