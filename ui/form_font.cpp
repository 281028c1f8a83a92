#include "ui/form_font.h"

#include <QStringList>

namespace tarnex::ui {

QFont FormFont() {
  static const bool installed = [] {
    const QStringList faces = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), faces);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), faces);
    return true;
  }();
  (void)installed;
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(kFormFontPixels);
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  return font;
}

}  // namespace tarnex::ui
