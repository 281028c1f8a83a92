/*
 * Implements the folder chooser: a read-only QFileSystemModel of directories feeds a single-column
 * tree, and every change of the current index goes through CurrentChanged, which refreshes the
 * status line and OK's enabled state and drops the preselection once the user moves. The
 * constructor preselects the incoming folder or the root and keeps it centred while the model
 * fills in. accept rechecks the folder before closing, and SelectOutputFolder converts between the
 * caller's file-system-encoded string and QString around the modal run.
 */
#include "ui/output_folder_chooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/shown_text.h"

namespace tarnex::ui {
namespace {

// Asks the file system on each call, so a folder removed since it was listed reads false; an empty
// path is always false.
bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

OutputFolderDialog::OutputFolderDialog(const QString& folder, QWidget* parent,
                                       const QString& prompt)
    : QDialog(parent),
      model_(new QFileSystemModel(this)),
      tree_(new QTreeView(this)),
      prompt_(new QLabel(prompt.isEmpty() ? Shown(texts::FolderPrompt) : prompt, this)),
      status_(new QLabel(this)),
      buttons_(new QDialogButtonBox(this)) {
  setWindowTitle(Shown(texts::BrowseFolderTitle));
  setSizeGripEnabled(true);
  resize(440, 480);

  prompt_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);

  // Only directories and drives are listed; "." and ".." are left out so they do not appear under
  // every folder.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setReadOnly(true);
  model_->setRootPath(QDir::rootPath());
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  // Column 0 holds the name; the size, type and date columns are hidden, so the tree shows names
  // only.
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setSortingEnabled(true);
  tree_->sortByColumn(0, Qt::AscendingOrder);

  QPushButton* ok = buttons_->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons_->addButton(Shown(texts::CancelButton), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  connect(buttons_, &QDialogButtonBox::accepted, this, &OutputFolderDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &OutputFolderDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  layout->addWidget(tree_, 1);
  layout->addWidget(status_);
  layout->addWidget(buttons_);

  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { CurrentChanged(current); });
  // The model lists and sorts folders in the background; rows put above the preselected
  // folder would push it out of view, so it is scrolled to again whenever the rows change,
  // until the user selects or scrolls elsewhere.
  const auto keepInView = [this] {
    if (preselected_.isValid()) tree_->scrollTo(preselected_, QAbstractItemView::PositionAtCenter);
  };
  connect(model_, &QFileSystemModel::directoryLoaded, this, keepInView);
  // Queued, so the scroll runs after the view has taken in the inserted rows or new layout, not
  // inside the model's signal.
  connect(model_, &QAbstractItemModel::rowsInserted, this, keepInView, Qt::QueuedConnection);
  connect(model_, &QAbstractItemModel::layoutChanged, this, keepInView, Qt::QueuedConnection);
  // Any scroll bar action by the user forgets the preselection, so keepInView stops pulling the
  // tree back to it.
  connect(tree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this] { preselected_ = QPersistentModelIndex(); });

  // The path is made absolute before the lookup; a path that is no folder, or an invalid index
  // from the model, falls back to the root on the next line.
  QModelIndex start = IsFolder(folder) ? model_->index(QFileInfo(folder).absoluteFilePath())
                                       : QModelIndex();
  if (!start.isValid()) start = model_->index(QDir::rootPath());
  preselected_ = start;
  tree_->setCurrentIndex(start);
  tree_->scrollTo(start, QAbstractItemView::PositionAtCenter);
  // Sets the status line and OK's state for the start folder directly; since start equals
  // preselected_, CurrentChanged keeps the preselection.
  CurrentChanged(start);
  tree_->setFocus();
}

// Empty when nothing valid is current or the current path has stopped being a folder.
QString OutputFolderDialog::SelectedFolder() const {
  const QString path = model_->filePath(tree_->currentIndex());
  return IsFolder(path) ? path : QString();
}

QPushButton* OutputFolderDialog::OkButton() const {
  // OK is found by its role each time; the constructor adds exactly one AcceptRole button, so that
  // one is returned.
  for (QAbstractButton* button : buttons_->buttons()) {
    if (buttons_->buttonRole(button) == QDialogButtonBox::AcceptRole) {
      return qobject_cast<QPushButton*>(button);
    }
  }
  return nullptr;
}

void OutputFolderDialog::accept() {
  // The folder may have gone since it was selected.
  if (SelectedFolder().isEmpty()) {
    // Rerunning CurrentChanged clears the status line and disables OK for the vanished folder, and
    // the dialog stays open.
    CurrentChanged(tree_->currentIndex());
    return;
  }
  QDialog::accept();
}

void OutputFolderDialog::CurrentChanged(const QModelIndex& current) {
  // Any move away from the preselected index drops it, which ends the keep-in-view scrolling.
  if (current != preselected_) preselected_ = QPersistentModelIndex();
  const QString path = current.isValid() ? model_->filePath(current) : QString();
  status_->setText(IsFolder(path) ? QDir::toNativeSeparators(path) : QString());
  // OK and the status line follow the same IsFolder test, so an empty status line always comes
  // with OK disabled.
  OkButton()->setEnabled(IsFolder(path));
}

bool SelectOutputFolder(QWidget* owner, std::string& folder, const QString& prompt) {
  OutputFolderDialog dialog(QFile::decodeName(folder.c_str()), owner, prompt);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString chosen = dialog.SelectedFolder();
  // The folder can vanish between accept and this read; folder is then left unchanged and false
  // returned.
  if (chosen.isEmpty()) return false;
  // Native separators, then the file-system encoding, the reverse of the decodeName used on the
  // way in.
  folder = QFile::encodeName(QDir::toNativeSeparators(chosen)).toStdString();
  return true;
}

}  // namespace tarnex::ui
