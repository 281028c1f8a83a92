/*
 * Loads Qt's Japanese base translation from Qt's translations folder and installs it on the
 * running application.
 */
#include "ui/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarnex::ui {

bool InstallQtTranslation() {
  // Parented to the application object so it lives as long as the installed translation; deleted
  // at once when loading fails.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace tarnex::ui
