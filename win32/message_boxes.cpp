#include "win32/message_boxes.h"

#include "core/text/texts.h"

namespace tarnex::win32 {
namespace {

// A message box cannot be placed or relabelled through its arguments, so a CBT hook catches
// the box when it is activated, before it is shown: it centres the box on the screen and, for
// the confirmation, puts the Japanese captions on the buttons and lets Esc and the close box
// answer No. The hook removes itself at that first activation.
class BoxHook {
 public:
  explicit BoxHook(bool confirmation) {
    active_ = this;
    confirmation_ = confirmation;
    hook_ = SetWindowsHookExA(WH_CBT, &BoxHook::CbtProc, nullptr, GetCurrentThreadId());
  }
  ~BoxHook() {
    Unhook();
    active_ = nullptr;
  }
  BoxHook(const BoxHook&) = delete;
  BoxHook& operator=(const BoxHook&) = delete;

 private:
  void Unhook() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }

  static void Centre(HWND box) {
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT rect{};
    GetWindowRect(box, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    SetWindowPos(box, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The confirmation has no Cancel button, so Esc (IDCANCEL) and closing would do nothing:
  // both answer No here.
  static LRESULT CALLBACK ConfirmationProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
      EndDialog(box, IDNO);
      return 0;
    }
    return CallWindowProcA(originalProc_, box, message, wParam, lParam);
  }

  static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
    BoxHook* self = active_;
    if (code != HCBT_ACTIVATE || self == nullptr)
      return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto box = reinterpret_cast<HWND>(wParam);
    self->Unhook();
    Centre(box);
    if (self->confirmation_) {
      SetDlgItemTextA(box, IDYES, texts::YesButton.cp932.data());
      SetDlgItemTextA(box, IDNO, texts::NoButton.cp932.data());
      EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
      originalProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
          box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxHook::ConfirmationProc)));
    }
    return 0;
  }

  static inline BoxHook* active_ = nullptr;
  static inline WNDPROC originalProc_ = nullptr;
  bool confirmation_ = false;
  HHOOK hook_ = nullptr;
};

int Show(HWND owner, const std::string& text, const char* caption, UINT style, bool confirmation) {
  const BoxHook hook(confirmation);
  return MessageBoxA(owner, text.c_str(), caption, style | MB_APPLMODAL);
}

}  // namespace

void ShowInformation(HWND owner, const std::string& title, const std::string& text) {
  Show(owner, text, title.c_str(), MB_OK, false);
}

bool AskConfirmation(HWND owner, const std::string& text) {
  return Show(owner, text, texts::ConfirmCaption.cp932.data(),
              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1, true) == IDYES;
}

void ShowError(HWND owner, const std::string& title, const std::string& text) {
  Show(owner, text, title.c_str(), MB_OK | MB_ICONERROR, false);
}

}  // namespace tarnex::win32
