// Looks at the main window of a running TARNEX.exe from outside, as the smoke test's eyes and
// hands:
//   window_probe check [--then-close] PROGRAM [FOLDER NAME...]
//       waits for the window "TARNEX", then compares it with the design (place, client size,
//       controls, captions, font, tab order, icon). With FOLDER, clicks through a load and an
//       export as a user would: the load button, the NAMEs typed into the open-file dialog
//       (which opens on FOLDER, the program's current folder), the export button, OK in the
//       folder browser once it shows FOLDER, OK in the completion box; then every NAME's
//       report must be in FOLDER. A second export asks whether to overwrite (Yes). Then the
//       write-back from the context menu, into FOLDER\merged (an empty folder, chosen in the
//       second folder browser, which opens on the sources' folder, with the tree's arrow keys):
//       first with the first report damaged (a line after its footer), which must end in the
//       error box with nothing written, then with the report restored (the second browser now
//       opens on FOLDER\merged, chosen the last time), which must complete and write every NAME
//       into FOLDER\merged.
//       With --then-close, prints "ready" when done, waits for a line on the standard input
//       (the script's screenshot) and closes the window.
//   window_probe try FOLDER NAME...
//       for measuring by hand: loads the NAMEs by the dialog and exports them into FOLDER,
//       printing every box that follows (an out-of-memory box, the completion).
//   window_probe close   closes the window
// Prints what it finds; the exit status is 0 when everything is as designed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/app/main_form_layout.h"
#include "core/text/texts.h"
#include "win32/tests/box_watcher.h"

namespace {

namespace layout = tarnex::layout;
using namespace tarnex::win32;

int failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

HWND WaitForWindow() {
  for (int attempt = 0; attempt < 1800; ++attempt) {  // three minutes at most (emulation is slow)
    const HWND window = FindWindowA(layout::WindowClass, layout::Caption);
    if (window != nullptr && IsWindowVisible(window)) return window;
    Sleep(100);
  }
  return nullptr;
}

std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

void CheckControls(HWND window) {
  HWND buttons[3] = {};
  int buttonCount = 0;
  for (const layout::Control& control : layout::Controls) {
    const HWND child = GetDlgItem(window, control.id);
    char name[64] = {};
    std::snprintf(name, sizeof name, "control %d exists", control.id);
    Check(child != nullptr, name);
    if (child == nullptr) continue;
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    std::printf("     %-7s %3ld %3ld %3ld x %2ld\n", className, rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top);
    const bool button = control.kind == layout::Kind::Button;
    Check(_stricmp(className, button ? "Button" : "Static") == 0, "  its class");
    // A label may be larger: it grows to hold its text when the font is substituted.
    const long width = rect.right - rect.left;
    const long height = rect.bottom - rect.top;
    Check(rect.left == control.left && rect.top == control.top &&
              (button ? width == control.width && height == control.height
                      : width >= control.width && height >= control.height),
          "  its place and size");
    Check(TextOf(child) == control.caption.cp932, "  its caption");
    const bool tabStop = (GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP) != 0;
    Check(tabStop == button, "  a tab stop exactly when it is a button");
    if (button && buttonCount < 3) buttons[buttonCount++] = child;
  }
  // Tab goes Button1, Button2, Button3 and round again.
  if (buttonCount == 3) {
    Check(GetNextDlgTabItem(window, buttons[0], FALSE) == buttons[1] &&
              GetNextDlgTabItem(window, buttons[1], FALSE) == buttons[2] &&
              GetNextDlgTabItem(window, buttons[2], FALSE) == buttons[0],
          "tab order Button1, Button2, Button3");
  }
}

// The program's icon MAINICON: one image of 32 x 32 pixels in 16 colours.
void CheckIcon(const char* program) {
  const HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  Check(module != nullptr, "the program file opens");
  if (module == nullptr) return;
  const HRSRC group = FindResourceA(module, "MAINICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  const void* data = group != nullptr ? LockResource(LoadResource(module, group)) : nullptr;
  Check(data != nullptr, "it has the icon MAINICON");
  if (data != nullptr) {
    // GRPICONDIR: reserved, type, count, then per image width, height, colours, ...
    const auto* bytes = static_cast<const unsigned char*>(data);
    const int count = bytes[4] | bytes[5] << 8;
    Check(count == 1 && bytes[6] == 32 && bytes[7] == 32 && bytes[8] == 16,
          "  one image, 32 x 32, 16 colours");
  }
  FreeLibrary(module);
}

// A dialog may take long to come up when the program runs under emulation.
constexpr int kDialogSeconds = 180;

void Click(HWND window, int button) {
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

// Waits until a box that was answered is gone, so that the next wait does not find it again.
void WaitUntilClosed(const test::SeenBox& seen) {
  for (int attempt = 0; attempt < kDialogSeconds * 20 && IsWindow(seen.box); ++attempt) Sleep(50);
}

void Report(const char* what, const test::SeenBox& seen) {
  std::printf("     %s: \"%s\" \"%s\"\n", what, seen.caption.c_str(), seen.text.c_str());
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The next dialog box, answered by answer; returns once the box is gone.
test::SeenBox NextBox(std::function<void(HWND)> answer) {
  test::SeenBox seen;
  std::thread answerer = test::Answer("", seen, std::move(answer), kDialogSeconds);
  answerer.join();
  if (seen.found) WaitUntilClosed(seen);
  return seen;
}

// EnumChildWindows' callback (the system's calling convention): the folder browser's tree.
BOOL CALLBACK FindTree(HWND control, LPARAM found) {
  char className[32] = {};
  GetClassNameA(control, className, sizeof className);
  if (_stricmp(className, "SysTreeView32") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = control;
  return FALSE;
}

// Answers the folder browser as a person would: OK once its status line shows folder; with a
// subfolder, first goes down into it with the tree's arrow keys (right opens the folder, right
// again goes to its first subfolder, the only one) and answers once that is shown. Cancel
// when the folder never shows; shown says whether it did.
void ChooseFolder(HWND box, const std::string& folder, const char* subfolder, bool& shown) {
  shown = test::WaitForText(box, folder, kDialogSeconds);
  if (shown && subfolder != nullptr) {
    HWND tree = nullptr;
    EnumChildWindows(box, FindTree, reinterpret_cast<LPARAM>(&tree));
    for (int i = 0; i < 2 && tree != nullptr; ++i) {
      PostMessageA(tree, WM_KEYDOWN, VK_RIGHT, 0);
      PostMessageA(tree, WM_KEYUP, VK_RIGHT, 0);
    }
    shown = tree != nullptr && test::WaitForText(box, folder + "\\" + subfolder, kDialogSeconds);
  }
  PostMessageA(box, WM_COMMAND, shown ? IDOK : IDCANCEL, 0);
}

// A second export into the same folder: the question names the first report, Yes overwrites.
void CheckOverwrite(HWND window, const std::string& folder, const std::vector<std::string>& names) {
  Click(window, layout::Button2);
  bool shown = false;
  const test::SeenBox browser =
      NextBox([&](HWND box) { ChooseFolder(box, folder, nullptr, shown); });
  Check(browser.found && shown, "a second export opens the folder browser on the folder");
  if (!browser.found) return;
  const test::SeenBox question =
      NextBox([](HWND box) { PostMessageA(box, WM_COMMAND, IDYES, 0); });
  Report("then", question);
  const std::string first = folder + "\\" + names[0] + "_XSTR.txt";
  Check(question.text == tarnex::Fill(tarnex::texts::OverwriteQuestion.cp932, {first}) &&
            question.yes == tarnex::texts::YesButton.cp932,
        "it asks whether to overwrite the first report");
  if (!question.found) return;
  const test::SeenBox done = NextBox(test::PressOk);
  Report("then", done);
  Check(done.text == tarnex::texts::ExportCompleted.cp932, "the export overwrites and completes");
}

bool Shows(const test::SeenBox& seen, std::string_view text) {
  for (const std::string& control : seen.controls) {
    if (control == text) return true;
  }
  return false;
}

// The write-back chosen in the context menu (opened from the keyboard, at the window's corner):
// the report folder (FOLDER), the folder to write into (FOLDER\merged: the browser opens on the
// sources' folder, FOLDER, or once merged was chosen, on merged), then the box that ends it,
// whose text is returned.
test::SeenBox WriteBackFromMenu(HWND window, const std::string& folder, bool mergedChosen) {
  PostMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), static_cast<LPARAM>(-1));
  HWND menu = nullptr;
  for (int attempt = 0; attempt < kDialogSeconds * 20 && menu == nullptr; ++attempt) {
    menu = FindWindowA("#32768", nullptr);  // the class of popup menus
    if (menu != nullptr && !IsWindowVisible(menu)) menu = nullptr;
    if (menu == nullptr) Sleep(50);
  }
  Check(menu != nullptr, "the context menu opens");
  if (menu == nullptr) return {};
  for (const int key : {VK_DOWN, VK_RETURN}) {  // its first item: the write-back
    PostMessageA(menu, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    PostMessageA(menu, WM_KEYUP, static_cast<WPARAM>(key), 0);
  }
  bool reports = false;
  bool into = false;
  const test::SeenBox first = NextBox([&](HWND box) { ChooseFolder(box, folder, nullptr, reports); });
  Check(first.found && Shows(first, tarnex::texts::ReportFolderPrompt.cp932) && reports,
        "  it asks for the reports' folder, on the folder of the export");
  if (!first.found) return {};
  const test::SeenBox second = NextBox([&](HWND box) {
    if (mergedChosen) {
      ChooseFolder(box, folder + "\\merged", nullptr, into);
    } else {
      ChooseFolder(box, folder, "merged", into);
    }
  });
  Check(second.found && Shows(second, tarnex::texts::WriteBackFolderPrompt.cp932) && into,
        mergedChosen ? "  then for the folder to write into, on merged, chosen the last time"
                     : "  then for the folder to write into, on the sources' (merged, below it)");
  if (!second.found || !into) return {};
  return NextBox(test::PressOk);
}

bool FolderIsEmpty(const std::string& folder) {
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool empty = true;
  do {
    empty = empty && (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return empty;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  bytes.clear();
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// The write-back from the context menu: a damaged report ends in the error box with nothing
// written; restored, the write-back completes.
void CheckWriteBack(HWND window, const std::string& folder, const std::vector<std::string>& names) {
  const std::string report = folder + "\\" + names[0] + "_XSTR.txt";
  const std::string merged = folder + "\\merged";
  std::string original;
  Check(ReadBytes(report, original) && FolderIsEmpty(merged), "the merged folder is there, empty");
  if (!WriteBytes(report, original + "junk\r\n")) {
    Check(false, "the first report can be damaged");
    return;
  }
  const test::SeenBox error = WriteBackFromMenu(window, folder, false);
  Report("write-back of a damaged report", error);
  const std::string& text = error.text;
  Check(text.rfind(tarnex::Fill(tarnex::texts::WriteBackRefused.cp932, {"1"}), 0) == 0 &&
            text.find(names[0] + "_XSTR.txt") != std::string::npos &&
            text.find(tarnex::texts::LinesAfterFooter.cp932) != std::string::npos,
        "  it is refused in the error box, which names the report and its fault");
  Check(FolderIsEmpty(merged), "  and nothing is written");
  if (!WriteBytes(report, original)) {
    Check(false, "the first report can be restored");
    return;
  }
  const test::SeenBox done = WriteBackFromMenu(window, folder, true);
  Report("write-back", done);
  Check(done.text.rfind(tarnex::texts::WriteBackCompleted.cp932, 0) == 0,
        "  restored, the write-back completes");
  for (const std::string& name : names) {
    Check(IsFile(merged + "\\" + name), ("  " + name + " is written into merged").c_str());
  }
}

// The open-file dialog's file name box (cmb13 in the Explorer style, edt1 in the old one).
constexpr int kFileNameCombo = 0x47c;
constexpr int kFileNameEdit = 0x480;

// Clicks the load button and types the names into the open-file dialog; returns that dialog.
test::SeenBox LoadByDialog(HWND window, const std::vector<std::string>& names) {
  std::string typed;  // several names go in quotes
  for (const std::string& name : names) {
    typed += (typed.empty() ? "" : " ") + (names.size() > 1 ? '"' + name + '"' : name);
  }
  test::SeenBox opened;
  std::thread answerer = test::Answer(
      "", opened,
      [&typed](HWND box) {
        for (const int id : {kFileNameCombo, kFileNameEdit}) {
          if (GetDlgItem(box, id) != nullptr) SetDlgItemTextA(box, id, typed.c_str());
        }
        test::PressOk(box);
      },
      kDialogSeconds);
  Click(window, layout::Button1);
  answerer.join();
  return opened;
}

void CheckLoadAndExport(HWND window, const std::string& folder,
                        const std::vector<std::string>& names) {
  const test::SeenBox opened = LoadByDialog(window, names);
  std::thread answerer;
  Report("load", opened);
  Check(opened.found, "the load button opens the open-file dialog");
  if (!opened.found) return;  // the rest would only wait in vain
  WaitUntilClosed(opened);

  test::SeenBox browser;
  bool showsFolder = false;
  answerer = test::Answer(
      "", browser,
      [&folder, &showsFolder](HWND box) {
        showsFolder = test::WaitForText(box, folder, kDialogSeconds);
        test::PressOk(box);
      },
      kDialogSeconds);
  Click(window, layout::Button2);
  answerer.join();
  Report("export", browser);
  bool prompt = false;
  for (const std::string& text : browser.controls) {
    prompt = prompt || text == tarnex::texts::FolderPrompt.cp932;
  }
  Check(browser.found && prompt, "the export button opens the folder browser");
  Check(showsFolder, "  on the current folder");
  if (!browser.found) return;
  WaitUntilClosed(browser);

  test::SeenBox done;
  answerer = test::Answer("", done, test::PressOk, kDialogSeconds);
  answerer.join();
  Report("then", done);
  Check(done.text == tarnex::texts::ExportCompleted.cp932, "the export completes");
  WaitUntilClosed(done);
  for (const std::string& name : names) {
    const std::string report = folder + "\\" + name + "_XSTR.txt";
    Check(IsFile(report), ("  " + name + "_XSTR.txt is written").c_str());
  }
  CheckOverwrite(window, folder, names);
  CheckWriteBack(window, folder, names);
}

int CheckWindow(const char* program, const char* folder, const std::vector<std::string>& names) {
  // The script names the code page that its locale is to bring.
  if (const char* expected = std::getenv("TARNEX_EXPECTED_ACP")) {
    Check(GetACP() == static_cast<UINT>(std::atoi(expected)), "the code page in force");
  }
  CheckIcon(program);
  const HWND window = WaitForWindow();
  Check(window != nullptr, "window \"TARNEX\" of class TForm1 is shown");
  if (window == nullptr) return 1;
  RECT client{};
  GetClientRect(window, &client);
  RECT frame{};
  GetWindowRect(window, &frame);
  std::printf("     client %ld x %ld, window at %ld/%ld\n", client.right, client.bottom, frame.left,
              frame.top);
  Check(client.right == layout::ClientWidth && client.bottom == layout::ClientHeight,
        "client area 352 x 136");
  Check(frame.left == layout::Left && frame.top == layout::Top, "placed at 917/122");
  CheckControls(window);
  if (folder != nullptr) CheckLoadAndExport(window, folder, names);
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}

// For measuring by hand: loads the names by the dialog and exports them into folder (the
// program's current folder), printing every box that follows (the out-of-memory box of the
// load or of the export, or the completion); 0 when the export completed.
int TryLoadAndExport(const std::string& folder, const std::vector<std::string>& names) {
  const HWND window = WaitForWindow();
  if (window == nullptr) return 1;
  const test::SeenBox opened = LoadByDialog(window, names);
  if (!opened.found) return 1;
  WaitUntilClosed(opened);
  Click(window, layout::Button2);  // taken once the load is done
  bool browsed = false;
  bool completed = false;
  for (int box = 0; box < 3 && !completed; ++box) {
    bool browser = false;
    bool shown = false;
    const test::SeenBox seen = NextBox([&](HWND found) {
      browser = test::ShowsText(found, std::string(tarnex::texts::FolderPrompt.cp932));
      if (browser) {
        ChooseFolder(found, folder, nullptr, shown);
      } else {
        test::PressOk(found);
      }
    });
    if (!seen.found) break;
    Report(browser ? "export" : "box", seen);
    completed = seen.text == tarnex::texts::ExportCompleted.cp932;
    if (!browser && browsed) break;  // the box that ends the export
    browsed = browsed || browser;
  }
  return completed ? 0 : 1;
}

int CloseWindow() {
  const HWND window = FindWindowA(layout::WindowClass, layout::Caption);
  if (window == nullptr) return 1;
  PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const std::string command = argc > 1 ? argv[1] : "check";
  int next = 2;
  const bool thenClose = next < argc && std::strcmp(argv[next], "--then-close") == 0;
  if (thenClose) ++next;
  if (command == "check" && next < argc) {
    const char* program = argv[next++];
    const char* folder = next < argc ? argv[next++] : nullptr;
    const std::vector<std::string> names(argv + next, argv + argc);
    const int status = CheckWindow(program, folder, names);
    if (thenClose) {
      std::printf("ready\n");
      std::fflush(stdout);
      char line[16];
      if (std::fgets(line, sizeof line, stdin) == nullptr) line[0] = '\0';
      if (CloseWindow() != 0) return 1;
    }
    return status;
  }
  if (command == "try" && next < argc) {
    const std::string folder = argv[next++];
    return TryLoadAndExport(folder, std::vector<std::string>(argv + next, argv + argc));
  }
  if (command == "close") return CloseWindow();
  std::fprintf(stderr,
               "usage: window_probe check [--then-close] PROGRAM [FOLDER NAME...] | try FOLDER "
               "NAME... | close\n");
  return 64;
}
