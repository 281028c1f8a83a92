// TARNEX: the program entry. Starts the application, creates the main window Form1 and runs
// the event loop until the window is closed; the window is destroyed after the loop.

#include <QApplication>

#include "ui/TARNEXMainform.h"
#include "ui/program_icon.h"
#include "ui/qt_translation.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  tarnex::ui::InstallQtTranslation();
  QApplication::setWindowIcon(tarnex::ui::ProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("tarnex"));

  TForm1 form;
  Form1 = &form;
  form.show();
  const int status = QApplication::exec();
  Form1 = nullptr;
  return status;
}
