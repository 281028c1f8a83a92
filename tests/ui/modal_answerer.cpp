/*
 * Answers the modal windows a UI test opens, from a script. A timer polls every 10 ms for the
 * active modal widget and hands each newly shown one to the next step. A step records what it saw
 * through an optional out-pointer, then clicks, presses a key, cancels or closes. A window of the
 * wrong kind is rejected, so the test goes on and its checks fail instead of the run blocking.
 */
#include "modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "ui/output_folder_chooser.h"

namespace tarnex::ui::test {
namespace {

// Only a QMessageBox is recorded; for any other window, or a null seen, seen stays as it was.
void Record(QWidget* window, BoxSeen* seen) {
  auto* box = qobject_cast<QMessageBox*>(window);
  if (seen == nullptr || box == nullptr) return;
  seen->title = box->windowTitle();
  seen->text = box->text();
  seen->icon = box->icon();
  seen->buttons.clear();
  for (QAbstractButton* button : box->buttons()) seen->buttons << button->text();
  seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
  seen->escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
}

// Rejecting a dialog ends its exec() with the rejected result; any other window is only closed.
void Reject(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->reject();
  } else {
    window->close();
  }
}

}  // namespace

ModalAnswerer::ModalAnswerer(std::vector<Step> steps) : steps_(std::move(steps)) {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
  timer_.start();
}

void ModalAnswerer::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // last_ keeps a window from being answered again at each tick while it stays open. A window that
  // arrives once Done() holds is rejected and counted in unexpected_.
  if (modal == nullptr || !modal->isVisible() || modal == last_) return;
  last_ = modal;
  if (Done()) {
    ++unexpected_;
    Reject(modal);
    return;
  }
  steps_[next_++](modal);
}

Step ClickBoxButton(const QString& caption, BoxSeen* seen) {
  return [caption, seen](QWidget* window) {
    Record(window, seen);
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == caption) {
          button->click();
          return;
        }
      }
    }
    Reject(window);  // not the box the test expected: the test's checks will say so
  };
}

Step PressKey(Qt::Key key, BoxSeen* seen) {
  return [key, seen](QWidget* window) {
    Record(window, seen);
    QTest::keyClick(window, key);
  };
}

Step CloseWindow(BoxSeen* seen) {
  return [seen](QWidget* window) {
    Record(window, seen);
    window->close();
  };
}

// The names are typed, quoted, relative to the first path's folder, so all the paths must lie in
// that one folder.
Step PickFiles(const QStringList& paths, QString* openedIn) {
  return [paths, openedIn](QWidget* window) {
    auto* dialog = qobject_cast<QFileDialog*>(window);
    if (dialog == nullptr) return Reject(window);
    if (openedIn != nullptr) *openedIn = dialog->directory().absolutePath();
    dialog->setDirectory(QFileInfo(paths.first()).absolutePath());
    QStringList names;
    for (const QString& path : paths) names << '"' + QFileInfo(path).fileName() + '"';
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(names.join(' '));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which reads the names
  };
}

Step CancelFileDialog(QString* openedIn) {
  return [openedIn](QWidget* window) {
    auto* dialog = qobject_cast<QFileDialog*>(window);
    if (dialog != nullptr && openedIn != nullptr) {
      *openedIn = dialog->directory().absolutePath();
    }
    Reject(window);
  };
}

Step ChooseFolder(const QString& folder, QString* openedOn) {
  return [folder, openedOn](QWidget* window) {
    auto* dialog = qobject_cast<OutputFolderDialog*>(window);
    if (dialog == nullptr) return Reject(window);
    if (openedOn != nullptr) *openedOn = dialog->SelectedFolder();
    // An empty folder leaves the dialog's own selection and only confirms it.
    if (!folder.isEmpty()) {
      auto* model = qobject_cast<QFileSystemModel*>(dialog->Tree()->model());
      dialog->Tree()->setCurrentIndex(model->index(folder));
    }
    dialog->OkButton()->click();
  };
}

}  // namespace tarnex::ui::test
