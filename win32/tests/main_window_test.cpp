// The main window in this process, where its font and class can be read: the design's font,
// the button face, and a dropped file going the way of a chosen one, up to the error box.
// Needs a display (TARNEX_DISPLAY_TESTS), like the boxes.

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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
#include "tests/support/temp_dir.h"

namespace tarnex::win32 {
namespace {

// A window that goes ends the message loop, as the program's main window does; the quit it
// leaves behind would end the next window's boxes and menus at once.
void DropQuit() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TARNEX_DISPLAY_TESTS") == nullptr) GTEST_SKIP() << "needs a display";
  }
  void TearDown() override { DropQuit(); }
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

// The pack item stands in the system menu after the PO item, and with nothing loaded says so.
TEST_F(MainWindowTest, ThePackItemIsInTheSystemMenu) {
  MainWindow form(GetModuleHandleA(nullptr));
  ASSERT_NE(form.Handle(), nullptr);
  char item[256] = {};
  ASSERT_GT(GetMenuStringA(GetSystemMenu(form.Handle(), FALSE), MainWindow::PackCommand, item,
                           sizeof item, MF_BYCOMMAND),
            0);
  EXPECT_EQ(std::string(item), texts::TbmTableMenu.cp932);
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

// The text of a menu's item.
std::string ItemText(HMENU menu, UINT command) {
  char item[256] = {};
  GetMenuStringA(menu, command, item, sizeof item, MF_BYCOMMAND);
  return item;
}

// The text of the context menu's item, read while the menu is open (the keyboard's way, at the
// window's corner) and then closed with Esc.
std::string ContextMenuItem(HWND window, UINT command) {
  std::string text;
  std::thread reader([&text, command] {
    for (int attempt = 0; attempt < 200; ++attempt) {
      const HWND popup = FindWindowA("#32768", nullptr);  // the class of popup menus
      if (popup != nullptr && IsWindowVisible(popup)) {
        text = ItemText(reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0)), command);
        PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageA(popup, WM_KEYUP, VK_ESCAPE, 0);
        return;
      }
      Sleep(50);
    }
  });
  SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), static_cast<LPARAM>(-1));
  reader.join();
  return text;
}

// The write-back's item names the files of the form in force, in both menus: the reports, or
// with the PO item (checked now or in an earlier run) the catalogs.
TEST_F(MainWindowTest, TheWriteBackItemNamesTheFormInForce) {
  struct Case {
    const char* name;
    bool checkedBefore;
    int toggles;
    const SystemText& item;
  };
  const Case cases[] = {
      {"reports", false, 0, texts::WriteBackMenu},
      {"the PO item checked", false, 1, texts::PoWriteBackMenu},
      {"and unchecked again", false, 2, texts::WriteBackMenu},
      {"checked in an earlier run", true, 0, texts::PoWriteBackMenu},
      {"checked before, unchecked now", true, 1, texts::WriteBackMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropQuit();
    WritePoSetting(c.checkedBefore);
    MainWindow form(GetModuleHandleA(nullptr));
    ASSERT_NE(form.Handle(), nullptr);
    for (int k = 0; k < c.toggles; ++k) {
      SendMessageA(form.Handle(), WM_SYSCOMMAND, MainWindow::PoCommand, 0);
    }
    EXPECT_EQ(ItemText(GetSystemMenu(form.Handle(), FALSE), MainWindow::WriteBackCommand),
              c.item.cp932);
    EXPECT_EQ(ContextMenuItem(form.Handle(), MainWindow::WriteBackCommand), c.item.cp932);
    EXPECT_EQ(ItemText(GetSystemMenu(form.Handle(), FALSE), MainWindow::PoCommand),
              texts::PoMenu.cp932);
  }
  WritePoSetting(false);
}

struct DialogSearch {
  const std::string* text;
  HWND found;
};

// EnumWindows' callback: a visible dialog box with a control that shows the text.
BOOL CALLBACK FindDialogShowing(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<DialogSearch*>(data);
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::strcmp(className, "#32770") != 0 || !IsWindowVisible(window) ||
      !test::ShowsText(window, *search->text)) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

// Waits (seconds at most) for the dialog box that shows text, a folder browser's prompt.
HWND WaitForDialogShowing(const std::string& text, int seconds) {
  DialogSearch search{&text, nullptr};
  for (int attempt = 0; attempt < seconds * 20 && search.found == nullptr; ++attempt) {
    EnumWindows(FindDialogShowing, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(50);
  }
  return search.found;
}

// Confirms folder in the folder browser that shows prompt, as a person would: chosen in it
// (BFFM_SETSELECTION, as a click in its tree; again while the browser, filling its tree under
// wine, has not taken it), then OK once its status line shows it. True when the browser showed
// it; returns once the browser has gone.
bool ChooseInBrowser(const SystemText& prompt, const std::string& folder) {
  const HWND browser = WaitForDialogShowing(std::string(prompt.cp932), 30);
  if (browser == nullptr) return false;
  bool shown = false;
  for (int attempt = 0; attempt < 4 && !shown; ++attempt) {
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
    shown = test::WaitForText(browser, folder, 5);
  }
  PostMessageA(browser, WM_COMMAND, shown ? IDOK : IDCANCEL, 0);
  for (int attempt = 0; attempt < 200 && IsWindow(browser); ++attempt) Sleep(50);
  return shown;
}

// A folder of the test's own at the top of the drive C:, removed with everything in it.
struct DriveFolder {
  DriveFolder() : path("C:\\tarnex-window-test-" + std::to_string(GetCurrentProcessId())) {
    std::filesystem::remove_all(path);
    CreateDirectoryA(path.c_str(), nullptr);
  }
  ~DriveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// The catalog write-back from the system menu, its two folder browsers answered with the
// catalog's folder and merged (below the sources' folder): its boxes say the core's counts, and
// a fault of an entry that two statements share once, with their count (the source has A
// twice, B once and an empty text; the msgstrs are on lines 5 and 8).
TEST_F(MainWindowTest, TheCatalogWriteBacksBoxesCountTheTextsAndSayAFaultOnce) {
  const CodePage codePage = NativePlatform().ActiveCodePage();
  const std::string title = ApplicationTitle("win32_tests.exe", PathStyle::Windows, codePage);
  const std::string completed = std::string(texts::WriteBackCompleted.cp932) + "\n";
  const std::string quote = ": " + std::string(texts::QuoteInText.cp932);
  struct Case {
    const char* name;
    std::string msgstrA, msgstrB;  // as the catalog has them
    std::string box;
  };
  const Case cases[] = {
      {"untranslated", "", "",
       completed + Fill(texts::CatalogSummary.cp932, {"0", "0", "2", "0", "0", "4", "0"})},
      {"an entry of two statements", "Alpha", "",
       completed + Fill(texts::CatalogSummary.cp932, {"1", "0", "1", "0", "0", "4", "2"})},
      {"a quote in an entry of two", "Al\\\"pha", "Bravo",
       ErrorBoxText(Fill(texts::WriteBackRefused.cp932, {"1"}) + "\na.fs2.po 5" +
                        std::string(texts::LineNumberMark.cp932) + quote +
                        Fill(texts::EntryPlaces.cp932, {"2"}),
                    codePage)},
      {"a quote in an entry of one", "Alpha", "Bra\\\"vo",
       ErrorBoxText(Fill(texts::WriteBackRefused.cp932, {"1"}) + "\na.fs2.po 8" +
                        std::string(texts::LineNumberMark.cp932) + quote,
                    codePage)},
  };
  const DriveFolder work;
  const std::string sources = work.path + "\\sources";
  const std::string catalogs = work.path + "\\catalogs";
  const std::string merged = sources + "\\merged";
  for (const std::string& folder : {sources, catalogs, merged}) {
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
  }
  const std::string source = sources + "\\a.fs2";
  tarnex::test::WriteFile(source, "$Name: XSTR(\"A\", 1)\r\n$Desc: XSTR(\"B\", 2)\r\n"
                                  "$Name: XSTR(\"A\", 3)\r\n$Empty: XSTR(\"\", 4)\r\n");
  WritePoSetting(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tarnex::test::WriteFile(catalogs + "\\a.fs2.po",
                            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                            "msgid \"A\"\nmsgstr \"" + c.msgstrA + "\"\n\n"
                            "msgid \"B\"\nmsgstr \"" + c.msgstrB + "\"\n");
    DeleteFileA((merged + "\\a.fs2").c_str());
    DropQuit();
    MainWindow form(GetModuleHandleA(nullptr));
    ASSERT_NE(form.Handle(), nullptr);
    SendMessageA(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(source)), 0);
    bool browsers = false;
    test::SeenBox box;
    std::thread answerer([&] {
      browsers = ChooseInBrowser(texts::CatalogFolderPrompt, catalogs) &&
                 ChooseInBrowser(texts::WriteBackFolderPrompt, merged);
      if (browsers) test::Answer(title, box, test::PressOk).join();
    });
    SendMessageA(form.Handle(), WM_SYSCOMMAND, MainWindow::WriteBackCommand, 0);
    answerer.join();
    EXPECT_TRUE(browsers);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.text, c.box);
    const DWORD written = GetFileAttributesA((merged + "\\a.fs2").c_str());
    EXPECT_EQ(written != INVALID_FILE_ATTRIBUTES, c.box.starts_with(completed));
  }
  WritePoSetting(false);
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
