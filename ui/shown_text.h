#pragma once
// A fixed text of the system as the window shows it: its UTF-8 form.

#include <QString>

#include "core/text/texts.h"

namespace tarnex::ui {

inline QString Shown(const SystemText& text) {
  return QString::fromUtf8(text.utf8.data(), static_cast<qsizetype>(text.utf8.size()));
}

}  // namespace tarnex::ui
