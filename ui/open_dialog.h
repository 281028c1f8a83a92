#pragma once
// OpenDialog1's kind: the multi-select source file chooser. No filter, so every file is
// listed; Files is emptied at every opening and holds full paths after OK.

#include <QObject>
#include <string>
#include <vector>

class QWidget;

class TOpenDialog : public QObject {
 public:
  explicit TOpenDialog(QWidget* owner);

  // Shows the chooser, starting in InitialDir when it is set. True with the picked files in
  // Files; false (Cancel, Esc, closing) with Files empty.
  bool Execute();

  std::vector<std::string> Files;  // full paths, in the file system's encoding
  std::string InitialDir;

 private:
  QWidget* owner_;
};

namespace tarnex::ui {

// True when TARNEX_QT_DIALOGS is set to something other than "0" or "": the file chooser is
// then Qt's own instead of the platform's (tests need a dialog they can drive).
bool ForceQtDialogs();

}  // namespace tarnex::ui
