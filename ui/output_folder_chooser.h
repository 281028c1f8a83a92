#pragma once
// SelectOutputFolder: the modal chooser of the folder the reports are written into. A tree of
// folders from the top of the file system, the incoming folder preselected and scrolled into
// view, a status line with the full path of the selected folder, and OK only for a folder
// that exists.

#include <QDialog>
#include <QPersistentModelIndex>
#include <string>

class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace tarnex::ui {

class OutputFolderDialog : public QDialog {
  Q_OBJECT

 public:
  // folder: the folder to preselect; when it names no existing folder, the top of the file
  // system is selected.
  // prompt: the text above the tree (the export's prompt when empty).
  explicit OutputFolderDialog(const QString& folder, QWidget* parent = nullptr,
                              const QString& prompt = QString());

  // The full path of the selected folder; empty when the selection is no existing folder.
  QString SelectedFolder() const;

  QTreeView* Tree() const { return tree_; }
  QLabel* Prompt() const { return prompt_; }
  QLabel* StatusLine() const { return status_; }
  QPushButton* OkButton() const;

  void accept() override;

 private:
  void CurrentChanged(const QModelIndex& current);

  QFileSystemModel* model_;
  QTreeView* tree_;
  QLabel* prompt_;
  QLabel* status_;
  QDialogButtonBox* buttons_;
  // Kept in view while the tree fills in around it, until the user moves the selection.
  QPersistentModelIndex preselected_;
};

// Opens the chooser on folder, owned by owner. True with folder replaced by the chosen
// folder's full path; false (Cancel, Esc, closing) with folder unchanged.
bool SelectOutputFolder(QWidget* owner, std::string& folder, const QString& prompt = QString());

}  // namespace tarnex::ui
