#pragma once
// Qt's own Japanese texts, so that the standard dialogs and buttons that Qt draws itself (the
// file chooser without a native one, the buttons of a button box) speak Japanese like the rest
// of the window.

namespace tarnex::ui {

// Installs Qt's Japanese translation (qtbase_ja.qm from Qt's translations folder) into the
// running application. False when it is not there (Qt's texts then stay English).
bool InstallQtTranslation();

}  // namespace tarnex::ui
