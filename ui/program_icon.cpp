/*
 * Builds the program icon from two resource images, so Qt can pick the 32 or 48 pixel one as
 * asked.
 */
#include "ui/program_icon.h"

namespace tarnex::ui {

QIcon ProgramIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/tarnex-32.xpm"), QSize(32, 32));
  icon.addFile(QStringLiteral(":/icons/tarnex-48.png"), QSize(48, 48));
  return icon;
}

}  // namespace tarnex::ui
