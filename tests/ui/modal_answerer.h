#pragma once
// Answers the modal windows that one click opens. The steps are set before the click; each
// acts on the next modal window that appears (QApplication::activeModalWidget), in order. A
// modal window that appears when no step is left is rejected and counted, so a test that
// opens more than it expects fails instead of hanging.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace tarnex::ui::test {

using Step = std::function<void(QWidget*)>;

class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(std::vector<Step> steps);

  // Every step has been taken.
  bool Done() const { return next_ == steps_.size(); }
  // Modal windows that came when no step was left.
  int Unexpected() const { return unexpected_; }

 private:
  void Poll();

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int unexpected_ = 0;
  QPointer<QWidget> last_;
  QTimer timer_;
};

// What a message box showed.
struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // in the order they were added
  QString defaultButton;
  QString escapeButton;
};

// Steps for the message boxes: record what the box shows into seen (when given), then answer.
Step ClickBoxButton(const QString& caption, BoxSeen* seen = nullptr);
Step PressKey(Qt::Key key, BoxSeen* seen = nullptr);
Step CloseWindow(BoxSeen* seen = nullptr);

// Steps for Qt's file chooser: record the folder it opened in, then pick the named files of
// that folder (given as full paths; all in one folder) or cancel.
Step PickFiles(const QStringList& paths, QString* openedIn = nullptr);
Step CancelFileDialog(QString* openedIn = nullptr);

// Steps for the output folder chooser: record the folder it opened on, then confirm folder
// (an empty folder confirms the preselected one).
Step ChooseFolder(const QString& folder, QString* openedOn = nullptr);

}  // namespace tarnex::ui::test
