#pragma once
// The main window TForm1: Button1 loads source files, Button2 writes their XSTR reports out,
// Button3 quits; Label1 and Label2 explain how the reports are named. Source files can also be
// dropped on the window, and the context menu writes translated reports back (its PO item makes
// catalogs of them instead) and gives the statements numbers. The handlers only hand the work to the session, through
// RunGuarded, which shows any error they raise in the error box.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QPushButton;
class TOpenDialog;

namespace tarnex {
class Session;
namespace ui {
class WindowUserInterface;
}
}  // namespace tarnex

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QLabel* Label1;
  QLabel* Label2;
  TOpenDialog* OpenDialog1;
  // The window's context menu (a right click anywhere on it): write the translated reports
  // (with the PO item, catalogs) back into the loaded sources, in the words of the form.
  QAction* WriteBackAction;
  // In it too: give the loaded sources' statements numbers, written into a chosen folder with
  // their #default table.
  QAction* IdsAction;
  // A check item in it: the sources are UTF-8, for the export and the write-back. Remembered
  // between runs.
  QAction* Utf8Action;
  // A check item in it: the translations go out and come back as PO catalogs (NAME.po) for
  // the translators' tools, and the notes say so. Remembered between runs.
  QAction* PoAction;
  // The item that writes the translations (from the reports or the catalogs, as PoAction
  // says) as FreeSpace Open's pack tstrings_ja-tlc.tbm into a chosen folder.
  QAction* PackAction;

  // The working state of the run; null only outside FormCreate .. FormDestroy.
  tarnex::Session* State() const { return state_.get(); }

  void FormCreate();
  void FormDestroy();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void WriteBackClick();
  void PackClick();
  void IdsClick();
  void Utf8Toggled(bool on);
  void PoToggled(bool on);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void LoadDroppedFiles(std::vector<std::string> files);
  // Label1 and Label2 as the reports or, with the PO item, the catalogs are named.
  void ShowNotes();
  // The write-back's item in the words of the form in force.
  void ShowWriteBackItem();

  std::unique_ptr<tarnex::ui::WindowUserInterface> userInterface_;
  std::unique_ptr<tarnex::Session> state_;
};

// The one main window, set by the program entry.
extern TForm1* Form1;
