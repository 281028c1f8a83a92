#pragma once
// The window's font: the designed face and height (core/main_form_layout.h), 12 pixels of
// "ＭＳ Ｐゴシック". Linux has no such font and fontconfig no
// alias for it, so the face is mapped to IPAPGothic (fonts-ipafont-gothic), which has the
// same metrics, and failing that to Noto Sans CJK JP (fonts-noto-cjk).

#include <QFont>

namespace tarnex::ui {

// Installs the substitutions (once) and returns the font.
QFont FormFont();

}  // namespace tarnex::ui
