// TARNEX: the program entry. Starts the application, creates the main window Form1 and runs
// the event loop until the window is closed; the window is destroyed after the loop.
// --version and --help are answered before Qt starts, so they need no display.

#include <QApplication>
#include <cstdio>
#include <string_view>

#include "ui/TARNEXMainform.h"
#include "ui/program_icon.h"
#include "ui/qt_translation.h"

namespace {

void PrintHelp() {
  std::printf(
      "usage: tarnex [--help | --version] [QT-OPTION...]\n"
      "\n"
      "Opens the TARNEX window, which loads FS2, FC2 and TBL sources (at most 1001) and\n"
      "writes, for each, the report NAME_XSTR.txt of its XSTR statements into a folder.\n"
      "For batches and scripts, and without a display, use tarnex-extract.\n"
      "\n"
      "  --help     show this help\n"
      "  --version  show the version\n"
      "\n"
      "Qt's own options, such as -platform NAME, apply as in every Qt program.\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") {
      std::printf("tarnex (TARNEX) %s\n", TARNEX_VERSION);
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    }
  }

  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("TARNEX"));
  QCoreApplication::setApplicationName(QStringLiteral("tarnex"));
  tarnex::ui::InstallQtTranslation();
  QApplication::setApplicationVersion(QStringLiteral(TARNEX_VERSION));
  QApplication::setWindowIcon(tarnex::ui::ProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnex.Tarnex"));

  TForm1 form;
  Form1 = &form;
  form.show();
  const int status = QApplication::exec();
  Form1 = nullptr;
  return status;
}
