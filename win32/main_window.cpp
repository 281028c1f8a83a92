/*
 * Builds and runs the Win32 main window over a session object: the constructor registers the
 * class, creates the window scaled to the screen's DPI, creates the designed controls, restores
 * the UTF-8 and PO settings and adds the extra commands to the system menu. WindowProc routes each
 * message to the instance stored at WM_NCCREATE, and OnMessage turns buttons, menu commands, the
 * context menu and dropped files into session calls. Each session call runs inside RunHandler,
 * which shows any exception as an error box and lets the message loop go on.
 */
#include "win32/main_window.h"

#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/platform/error_text.h"
#include "win32/settings.h"
#include "win32/ui_rules.h"
#include "core/app/main_form_layout.h"

namespace tarnex::win32 {
namespace {

// The screen's pixels per inch; controls are scaled from the design's 96.
int ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  // A screen DC that cannot be had, or a reading of zero or less, falls back to the design DPI, so
  // Scale then returns design pixels unchanged.
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : layout::DesignDpi;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : layout::DesignDpi;
}

// The application's icon in the resources.
constexpr const char* kIconName = "MAINICON";

// WS_CLIPCHILDREN keeps the background erase off the controls; WS_EX_ACCEPTFILES makes the window
// receive WM_DROPFILES.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_ACCEPTFILES;

void RegisterWindowClass(HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, kIconName);
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  // A system colour index plus one is the Win32 form for giving a class background as a colour.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = layout::WindowClass;
  windowClass.hIconSm =
      static_cast<HICON>(LoadImageA(instance, kIconName, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
  RegisterClassExA(&windowClass);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance) : dpi_(ScreenDpi()) {
  RegisterWindowClass(instance, &MainWindow::WindowProc);
  // The client area is scaled first and then grown by the frame, so at 144 DPI a 400-pixel design
  // width gives 600 client pixels plus borders.
  RECT frame{0, 0, Scale(layout::ClientWidth), Scale(layout::ClientHeight)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  // this goes in as the creation parameter, which WindowProc stores during WM_NCCREATE.
  const HWND created = CreateWindowExA(kExStyle, layout::WindowClass, layout::Caption, kStyle,
                                       layout::Left, layout::Top, frame.right - frame.left,
                                       frame.bottom - frame.top, nullptr, nullptr, instance, this);
  window_ = created;  // WM_NCCREATE set it already, for the messages of the creation
  // On failure the object keeps a null handle, which WinMain checks through Handle() before
  // showing anything.
  if (window_ == nullptr) return;
  ui_.SetOwner(window_);
  CreateControls();
  // Settings are read after the controls exist, because ShowNotes below finds the labels by id and
  // resizes them.
  session_.Encoding = ReadUtf8Setting() ? ReportEncoding::Utf8 : ReportEncoding::Cp932;
  session_.Form = ReadPoSetting() ? &CheckedForm() : &ReportForm();
  ShowNotes();
  // GetSystemMenu with FALSE returns the window's own copy, so the appended items stay with this
  // window; their checks come from the settings just read.
  const HMENU system = GetSystemMenu(window_, FALSE);
  if (system != nullptr) {
    AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(system, MF_STRING, WriteBackCommand, WriteBackItem());
    AppendMenuA(system, MF_STRING, IdsCommand, texts::IdsMenu.cp932.data());
    AppendMenuA(system, MF_STRING | Utf8Check(), Utf8Command, texts::Utf8Menu.cp932.data());
    AppendMenuA(system, MF_STRING | PoCheck(), PoCommand, CheckedForm().menuItem->cp932.data());
    AppendMenuA(system, MF_STRING, PackCommand, texts::TbmTableMenu.cp932.data());
  }
}

MainWindow::~MainWindow() {
  // IsWindow skips a window already destroyed by the default handling of WM_CLOSE.
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

void MainWindow::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
}

int MainWindow::Scale(int designPixels) const {
  // MulDiv rounds to the nearest integer: 12 design pixels at 120 DPI give 12*120/96 = 15.
  return MulDiv(designPixels, dpi_, layout::DesignDpi);
}

void MainWindow::CreateControls() {
  // A negative height asks for a character height of that many pixels, without internal leading.
  font_ = CreateFontA(-Scale(layout::FontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, texts::FontFace.cp932.data());
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window_, GWLP_HINSTANCE));
  for (const layout::Control& control : layout::Controls) {
    const bool button = control.kind == layout::Kind::Button;
    // Labels keep their text on one line, as the design has them.
    const DWORD style = WS_CHILD | WS_VISIBLE |
                        (button ? static_cast<DWORD>(WS_TABSTOP | BS_PUSHBUTTON)
                                : static_cast<DWORD>(SS_LEFTNOWORDWRAP));
    // Buttons keep their scaled design size; only labels are widened to fit their text.
    SIZE size{Scale(control.width), Scale(control.height)};
    if (!button) size = FitLabel(control.caption.cp932, size);
    const HWND child = CreateWindowExA(
        0, button ? "BUTTON" : "STATIC", control.caption.cp932.data(), style, Scale(control.left),
        Scale(control.top), size.cx, size.cy, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The first button created becomes the focus target that WM_ACTIVATE restores until the user
    // moves the focus.
    if (focus_ == nullptr && button) focus_ = child;
  }
}

// A label grows to hold its text when the font in use is wider or taller than the designed
// one (a system without that face substitutes another); it never shrinks below the design.
SIZE MainWindow::FitLabel(std::string_view text, SIZE designed) const {
  const HDC dc = GetDC(window_);
  // Without a DC the design size is returned unchanged.
  if (dc == nullptr) return designed;
  // The label font is selected so the measurement uses the face actually created; the previous
  // object is put back before the DC is released.
  const HGDIOBJ old = SelectObject(dc, font_);
  SIZE extent{};
  TEXTMETRICA metrics{};
  if (GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent) &&
      GetTextMetricsA(dc, &metrics)) {
    // Each side takes the larger value: designed 100x16 with text 112 wide and a 15-pixel font
    // gives 112x16.
    designed.cx = std::max(designed.cx, extent.cx);
    designed.cy = std::max(designed.cy, metrics.tmHeight);
  }
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  return designed;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE arrives before CreateWindowExA returns, so the pointer is stored here for the
  // creation messages; any message before it finds no pointer and gets default handling.
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* self = static_cast<MainWindow*>(created->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A zero notification code in the high word is what a menu item sends; these command ids are
      // checked before the button switch.
      if (HIWORD(wParam) == 0 && LOWORD(wParam) == WriteBackCommand) {  // from a menu
        WriteBackClick();
        return 0;
      }
      if (HIWORD(wParam) == 0 && LOWORD(wParam) == IdsCommand) {
        IdsClick();
        return 0;
      }
      if (HIWORD(wParam) == 0 && LOWORD(wParam) == Utf8Command) {
        Utf8Toggle();
        return 0;
      }
      if (HIWORD(wParam) == 0 && LOWORD(wParam) == PoCommand) {
        PoToggle();
        return 0;
      }
      if (HIWORD(wParam) == 0 && LOWORD(wParam) == PackCommand) {
        PackClick();
        return 0;
      }
      // Only clicks are acted on; other notifications from the buttons fall through to default
      // handling.
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case layout::Button1:
            Button1Click();
            return 0;
          case layout::Button2:
            Button2Click();
            return 0;
          case layout::Button3:
            Button3Click();
            return 0;
          default:
            break;
        }
      }
      break;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by the system itself, so they are masked
      // off before comparing.
      if ((wParam & 0xFFF0) == WriteBackCommand) {
        WriteBackClick();
        return 0;
      }
      if ((wParam & 0xFFF0) == IdsCommand) {
        IdsClick();
        return 0;
      }
      if ((wParam & 0xFFF0) == Utf8Command) {
        Utf8Toggle();
        return 0;
      }
      if ((wParam & 0xFFF0) == PoCommand) {
        PoToggle();
        return 0;
      }
      if ((wParam & 0xFFF0) == PackCommand) {
        PackClick();
        return 0;
      }
      break;
    case WM_CONTEXTMENU:
      // lParam holds screen coordinates, or -1 when the menu was opened from the keyboard.
      ShowContextMenu(lParam);
      return 0;
    case WM_DROPFILES:
      FilesDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it when the window was left.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focused = GetFocus();
        // Only a child of this window is remembered, so a focus that left for another application
        // is not stored.
        if (focused != nullptr && IsChild(window_, focused)) focus_ = focused;
      } else if (focus_ != nullptr) {
        // Returning 0 skips DefWindowProc, which would otherwise give the focus to the window
        // itself.
        SetFocus(focus_);
        return 0;
      }
      break;
    case WM_DESTROY:
      // Ends the message loop in WinMain; the window object is destroyed after the loop returns.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

template <typename Work>
void MainWindow::RunHandler(Work&& work) {
  try {
    work();
  } catch (...) {
    // Any error, the core's or another: a load larger than the address space (4 GB for the
    // 32-bit program on 64-bit Windows, 2 GB on 32-bit Windows) runs out of memory, and the
    // state is as it was, since a load changes it only once every file is read.
    ui_.ShowError(ErrorText(std::current_exception()));
  }
}

void MainWindow::Button1Click() {
  RunHandler([this] { session_.LoadSourceFiles(); });
}

void MainWindow::Button2Click() {
  RunHandler([this] { session_.ExportInForm(); });
}

// Posting WM_CLOSE lets the default handling destroy the window after this click returns, and
// WM_DESTROY then posts the quit message.
void MainWindow::Button3Click() { PostMessageA(window_, WM_CLOSE, 0, 0); }

void MainWindow::WriteBackClick() {
  RunHandler([this] { session_.WriteBackTranslations(); });
}

void MainWindow::PackClick() {
  RunHandler([this] { session_.ExportLanguagePack(); });
}

void MainWindow::IdsClick() {
  RunHandler([this] { session_.GiveXstrNumbers(); });
}

// The context menu at the mouse, or (from the keyboard, at = -1) at the window's top left.
void MainWindow::ShowContextMenu(LPARAM at) {
  // The coordinates are signed 16-bit values, so the casts keep negative positions on a monitor
  // left of or above the primary one.
  POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (at == -1) {
    point = {0, 0};
    // TrackPopupMenu takes screen coordinates, so the client origin is converted.
    ClientToScreen(window_, &point);
  }
  const HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  AppendMenuA(menu, MF_STRING, WriteBackCommand, WriteBackItem());
  AppendMenuA(menu, MF_STRING, IdsCommand, texts::IdsMenu.cp932.data());
  AppendMenuA(menu, MF_STRING | Utf8Check(), Utf8Command, texts::Utf8Menu.cp932.data());
  AppendMenuA(menu, MF_STRING | PoCheck(), PoCommand, CheckedForm().menuItem->cp932.data());
  AppendMenuA(menu, MF_STRING, PackCommand, texts::TbmTableMenu.cp932.data());
  // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and 0 when the menu is
  // dismissed.
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, window_, nullptr));
  // The menu is destroyed before acting on the choice, so no menu remains while the handler's
  // dialogs run.
  DestroyMenu(menu);
  if (chosen == WriteBackCommand) WriteBackClick();
  if (chosen == IdsCommand) IdsClick();
  if (chosen == Utf8Command) Utf8Toggle();
  if (chosen == PoCommand) PoToggle();
  if (chosen == PackCommand) PackClick();
}

UINT MainWindow::Utf8Check() const {
  return session_.Encoding == ReportEncoding::Utf8 ? MF_CHECKED : MF_UNCHECKED;
}

void MainWindow::Utf8Toggle() {
  // on is the new state; it is written to the settings at once so the next start reads it in the
  // constructor.
  const bool on = session_.Encoding != ReportEncoding::Utf8;
  session_.Encoding = on ? ReportEncoding::Utf8 : ReportEncoding::Cp932;
  WriteUtf8Setting(on);
  // Only the system menu's check is updated here; the context menu is rebuilt with the current
  // check each time it opens.
  CheckMenuItem(GetSystemMenu(window_, FALSE), Utf8Command, MF_BYCOMMAND | Utf8Check());
}

UINT MainWindow::PoCheck() const {
  return session_.Form == &CheckedForm() ? MF_CHECKED : MF_UNCHECKED;
}

void MainWindow::PoToggle() {
  const bool on = session_.Form != &CheckedForm();
  session_.Form = on ? &CheckedForm() : &ReportForm();
  WritePoSetting(on);
  const HMENU system = GetSystemMenu(window_, FALSE);
  CheckMenuItem(system, PoCommand, MF_BYCOMMAND | PoCheck());
  // The write-back item's text depends on the form, so it is replaced in place by its command id.
  ModifyMenuA(system, WriteBackCommand, MF_BYCOMMAND | MF_STRING, WriteBackCommand,
              WriteBackItem());
  // The note labels also depend on the form and are refitted.
  ShowNotes();
}

const char* MainWindow::WriteBackItem() const {
  return session_.Form->writeBackMenu->cp932.data();
}

void MainWindow::ShowNotes() {
  for (const layout::Control& control : layout::Controls) {
    // Only the two note labels, Label1 and Label2, are updated; every other control is skipped.
    const bool first = control.id == layout::Label1;
    if (!first && control.id != layout::Label2) continue;
    const std::string_view text = LabelCaption(control, *session_.Form).cp932;
    const HWND label = GetDlgItem(window_, control.id);
    if (label == nullptr) continue;
    SetWindowTextA(label, text.data());
    // Each label is refitted from its design size, so it can shrink back when the new text is
    // shorter.
    const SIZE size = FitLabel(text, SIZE{Scale(control.width), Scale(control.height)});
    SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The whole client area is repainted, since a shrunk label leaves its old area to be erased.
    InvalidateRect(window_, nullptr, TRUE);
  }
}

void MainWindow::FilesDropped(HDROP drop) {
  std::vector<std::string> files;
  RunHandler([&] {
    // Index 0xFFFFFFFF asks DragQueryFileA for the number of dropped files.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // With a null buffer the call returns the name's length without the terminator; the +1 lets
      // the API write its terminator into the slot std::string keeps after the last character.
      std::string name(DragQueryFileA(drop, i, nullptr, 0), '\0');
      DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
      files.push_back(std::move(name));
    }
  });
  // DragFinish runs in every case, after the names are copied, to release the drop's memory.
  DragFinish(drop);
  // A drop that yields no names loads nothing and leaves the session as it was.
  if (files.empty()) return;
  RunHandler([&] { session_.LoadSourceFiles(files); });
}

}  // namespace tarnex::win32
