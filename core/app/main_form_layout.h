#pragma once
// The main window as designed, in pixels at 96 pixels per inch: its caption, window class,
// place and client size, its font, and the control table. Data only: the Qt window and the
// Win32 window both build themselves from it, and their tests check against it.

#include "core/text/texts.h"

namespace tarnex::layout {

inline constexpr const char* Caption = "TARNEX";
inline constexpr const char* WindowClass = "TForm1";
inline constexpr int DesignDpi = 96;
inline constexpr int Left = 917;
inline constexpr int Top = 122;
inline constexpr int ClientWidth = 352;
inline constexpr int ClientHeight = 136;
// The font: texts::FontFace with this character height (the cell height without internal
// leading), in pixels.
inline constexpr int FontHeight = 12;

enum class Kind { Button, Label };

struct Control {
  int id;  // also the command id of a button
  Kind kind;
  int left, top, width, height;
  SystemText caption;
};

inline constexpr int Button1 = 101;
inline constexpr int Button2 = 102;
inline constexpr int Button3 = 103;
inline constexpr int Label1 = 201;
inline constexpr int Label2 = 202;

// In creation order, which is also the tab order of the buttons (labels take no focus).
inline constexpr Control Controls[] = {
    {Button1, Kind::Button, 8, 8, 336, 25, texts::LoadButton},
    {Button2, Kind::Button, 8, 39, 336, 25, texts::ExportButton},
    {Label1, Kind::Label, 8, 70, 334, 12, texts::SuffixNote},
    {Label2, Kind::Label, 8, 88, 150, 12, texts::ExampleNote},
    {Button3, Kind::Button, 258, 101, 86, 25, texts::QuitButton},
};

}  // namespace tarnex::layout
