#pragma once
// The main window (TForm1): three buttons and two notes over the working state of the run.
// The buttons load sources, write the reports and quit; files dropped onto it are loaded as if
// chosen; the context menu and the system menu write translated reports back, and their PO
// item makes catalogs of them instead (and the write-back's item says so); they also give the
// statements numbers.

#include <windows.h>

#include <string_view>

#include "core/app/session.h"
#include "win32/window_ui.h"

namespace tarnex::win32 {

class MainWindow {
 public:
  // FormCreate: the window, its controls and the working state.
  explicit MainWindow(HINSTANCE instance);
  // FormDestroy.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The command of the write-back in the context menu and the system menu (a system menu's
  // own commands leave the low four bits free).
  static constexpr UINT WriteBackCommand = 0x0110;
  // The numbering of the loaded sources' statements, in both menus.
  static constexpr UINT IdsCommand = 0x0140;
  // The check item "the sources are UTF-8", in both menus; remembered between runs.
  static constexpr UINT Utf8Command = 0x0120;
  // The check item "translations as PO catalogs", in both menus; remembered between runs.
  static constexpr UINT PoCommand = 0x0130;
  // The item that writes the translations as FreeSpace Open's pack tstrings_ja-tlc.tbm, in
  // both menus.
  static constexpr UINT PackCommand = 0x0150;

  HWND Handle() const { return window_; }
  void Show(int showCommand);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  SIZE FitLabel(std::string_view text, SIZE designed) const;

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void WriteBackClick();
  void PackClick();
  void IdsClick();
  void Utf8Toggle();
  UINT Utf8Check() const;  // MF_CHECKED when the sources are taken for UTF-8
  void PoToggle();
  UINT PoCheck() const;  // MF_CHECKED when the translations are PO catalogs
  // The write-back's item in both menus, in the words of the form in force.
  const char* WriteBackItem() const;
  // Label1 and Label2 as the reports or, with the PO item, the catalogs are named.
  void ShowNotes();
  void ShowContextMenu(LPARAM at);
  void FilesDropped(HDROP drop);

  // The one catch point of every handler: an error ends the handler and shows its message.
  template <typename Work>
  void RunHandler(Work&& work);

  int Scale(int designPixels) const;

  HWND window_ = nullptr;
  HWND focus_ = nullptr;  // the control to give the focus back to on activation
  HFONT font_ = nullptr;
  int dpi_ = 96;
  WindowUi ui_;
  Session session_{ui_};
};

}  // namespace tarnex::win32
