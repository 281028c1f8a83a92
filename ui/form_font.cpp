/*
 * Builds the window's font: the first call installs face substitutions, and every call returns a
 * new QFont of the designed face at the designed pixel height, normal weight and upright.
 */
#include "ui/form_font.h"

#include <QStringList>

#include "core/app/main_form_layout.h"
#include "ui/shown_text.h"

namespace tarnex::ui {

QFont FormFont() {
  // A function-local static runs the lambda once, so the substitution table is filled on the first
  // call only; both the designed face and MS PGothic map to the same two faces.
  static const bool installed = [] {
    const QStringList faces = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    QFont::insertSubstitutions(Shown(texts::FontFace), faces);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), faces);
    return true;
  }();
  (void)installed;
  QFont font(Shown(texts::FontFace));
  font.setPixelSize(layout::FontHeight);
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  return font;
}

}  // namespace tarnex::ui
