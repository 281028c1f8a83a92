/*
 * Wraps a QFileDialog as a multi-select chooser of existing files, copying the picked paths into
 * Files as file-system-encoded strings with native separators; ForceQtDialogs reads the
 * environment switch that selects Qt's own dialog.
 */
#include "ui/open_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QWidget>

TOpenDialog::TOpenDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

bool TOpenDialog::Execute() {
  Files.clear();
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setSizeGripEnabled(true);
  if (tarnex::ui::ForceQtDialogs()) dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!InitialDir.empty()) dialog.setDirectory(QFile::decodeName(InitialDir.c_str()));
  if (dialog.exec() != QDialog::Accepted) return false;
  for (const QString& path : dialog.selectedFiles()) {
    // Separators become native before encoding, so on Windows "C:/a/b.fs2" is stored as
    // "C:\a\b.fs2".
    Files.push_back(QFile::encodeName(QDir::toNativeSeparators(path)).toStdString());
  }
  return !Files.empty();
}

namespace tarnex::ui {

bool ForceQtDialogs() {
  const QByteArray value = qgetenv("TARNEX_QT_DIALOGS");
  return !value.isEmpty() && value != "0";
}

}  // namespace tarnex::ui
