/*
 * Builds the main window from the layout table, wires its buttons, context-menu items and file
 * drops to a Session, and remembers two check items in QSettings. The constructor places the
 * labels and buttons, creates and connects the actions, and then calls FormCreate. FormCreate
 * makes the WindowUserInterface before the Session built on it, loads the saved UTF-8 and PO
 * choices into the session, and only then connects the toggles. Every handler runs its session
 * call inside RunGuarded, and dropped files are loaded from a queued call once the drop event has
 * returned.
 */
#include "ui/TARNEXMainform.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <utility>

#include "core/app/main_form_layout.h"
#include "core/app/session.h"
#include "ui/error_display.h"
#include "ui/form_font.h"
#include "ui/open_dialog.h"
#include "ui/shown_text.h"
#include "ui/window_user_interface.h"

// Stays null until the program entry assigns it; nothing in this file sets it.
TForm1* Form1 = nullptr;

namespace {

using tarnex::ui::Shown;

// Where the check items are remembered (QSettings of the application's name).
const QString kUtf8Setting = QStringLiteral("utf8");
const QString kPoSetting = QStringLiteral("po");

// The table's left, top, width and height map directly onto QRect's x, y, width and height.
QRect Place(const tarnex::layout::Control& control) {
  return {control.left, control.top, control.width, control.height};
}

QPushButton* MakeButton(QWidget* form, const QRect& place, const QString& caption) {
  auto* button = new QPushButton(caption, form);
  button->setGeometry(place);
  button->setAutoDefault(false);
  return button;
}

// A label sizes itself to its text, as the window's labels did where they were designed: the
// designed size is the least it takes, and a face with other metrics than the designed one
// (IPAPGothic's line is 13 pixels, not 12) still shows the whole text.
void SetLabel(QLabel* label, const QRect& place, const QString& caption) {
  label->setText(caption);
  // expandedTo takes the larger value in each direction. For example, a designed 200x12 with a
  // size hint of 180x13 gives 200x13.
  label->setGeometry(QRect(place.topLeft(), place.size().expandedTo(label->sizeHint())));
}

QLabel* MakeLabel(QWidget* form, const QRect& place, const QString& caption) {
  auto* label = new QLabel(form);
  // Plain text keeps a caption from being read as rich text, so '<' shows as itself.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetLabel(label, place, caption);
  return label;
}

// The dropped files as local paths; empty unless every dropped item is a local file.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
  // Two local files give two paths, but a local file together with a web link gives an empty list,
  // so the whole drop is refused. encodeName turns each path into the local 8-bit file-name form
  // the core takes.
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return files;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  namespace layout = tarnex::layout;
  setWindowTitle(QString::fromUtf8(layout::Caption));
  setFont(tarnex::ui::FormFont());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setAcceptDrops(true);
  // The position and the client size come from the layout table.
  move(layout::Left, layout::Top);
  resize(layout::ClientWidth, layout::ClientHeight);

  // The controls in the table's order, which is the buttons' tab order too.
  QWidget* previousButton = nullptr;
  // Each table entry becomes a label or a button. A label goes to Label1 when its id is Label1 and
  // to Label2 otherwise; a button goes to Button1, Button2, or else Button3.
  for (const layout::Control& control : layout::Controls) {
    if (control.kind == layout::Kind::Label) {
      QLabel* label = MakeLabel(this, Place(control), Shown(control.caption));
      (control.id == layout::Label1 ? Label1 : Label2) = label;
      continue;
    }
    QPushButton* button = MakeButton(this, Place(control), Shown(control.caption));
    (control.id == layout::Button1   ? Button1
     : control.id == layout::Button2 ? Button2
                                     : Button3) = button;
    // Each button is chained after the one before it, so Tab follows the table order; labels are
    // not in the chain.
    if (previousButton != nullptr) setTabOrder(previousButton, button);
    previousButton = button;
  }
  OpenDialog1 = new TOpenDialog(this);
  // The item's text starts from ReportForm and is replaced in FormCreate, once the saved form is
  // known.
  WriteBackAction = new QAction(Shown(*tarnex::ReportForm().writeBackMenu), this);
  IdsAction = new QAction(Shown(tarnex::texts::IdsMenu), this);
  Utf8Action = new QAction(Shown(tarnex::texts::Utf8Menu), this);
  Utf8Action->setCheckable(true);
  PoAction = new QAction(Shown(*tarnex::CheckedForm().menuItem), this);
  PoAction->setCheckable(true);
  PackAction = new QAction(Shown(tarnex::texts::TbmTableMenu), this);
  addAction(WriteBackAction);
  addAction(IdsAction);
  addAction(Utf8Action);
  addAction(PoAction);
  addAction(PackAction);
  // The actions added to the widget become its right-click menu, in the order they were added.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(WriteBackAction, &QAction::triggered, this, &TForm1::WriteBackClick);
  connect(PackAction, &QAction::triggered, this, &TForm1::PackClick);
  connect(IdsAction, &QAction::triggered, this, &TForm1::IdsClick);

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  Button1->setFocus();

  // FormCreate comes last because it reads and sets the actions and labels created above.
  FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
  // The interface is made first because the Session is built from a reference to it.
  userInterface_ = std::make_unique<tarnex::ui::WindowUserInterface>(this, *OpenDialog1);
  state_ = std::make_unique<tarnex::Session>(*userInterface_);
  // Nothing stored means false, that is CP932 and the report form. The actions are checked before
  // their toggles are connected, so restoring them neither writes the settings back nor runs the
  // toggle handlers.
  Utf8Action->setChecked(QSettings().value(kUtf8Setting, false).toBool());
  state_->Encoding = Utf8Action->isChecked() ? tarnex::ReportEncoding::Utf8 : tarnex::ReportEncoding::Cp932;
  connect(Utf8Action, &QAction::toggled, this, &TForm1::Utf8Toggled);
  PoAction->setChecked(QSettings().value(kPoSetting, false).toBool());
  state_->Form = PoAction->isChecked() ? &tarnex::CheckedForm() : &tarnex::ReportForm();
  ShowNotes();
  ShowWriteBackItem();
  connect(PoAction, &QAction::toggled, this, &TForm1::PoToggled);
}

// The new encoding applies to the next session call and is saved at once, so the choice carries
// over to the next run.
void TForm1::Utf8Toggled(bool on) {
  state_->Encoding = on ? tarnex::ReportEncoding::Utf8 : tarnex::ReportEncoding::Cp932;
  QSettings().setValue(kUtf8Setting, on);
}

void TForm1::PoToggled(bool on) {
  state_->Form = on ? &tarnex::CheckedForm() : &tarnex::ReportForm();
  QSettings().setValue(kPoSetting, on);
  ShowNotes();
  ShowWriteBackItem();
}

void TForm1::ShowNotes() {
  namespace layout = tarnex::layout;
  for (const layout::Control& control : layout::Controls) {
    if (control.kind != layout::Kind::Label) continue;
    // Each label is reset to its designed place before SetLabel grows it. A label that grew for a
    // longer caption therefore shrinks back when the new text is shorter.
    SetLabel(control.id == layout::Label1 ? Label1 : Label2, Place(control),
             Shown(tarnex::LabelCaption(control, *state_->Form)));
  }
}

void TForm1::ShowWriteBackItem() {
  WriteBackAction->setText(Shown(*state_->Form->writeBackMenu));
}

void TForm1::FormDestroy() {
  // The session is released before the interface it was built on.
  state_.reset();
  userInterface_.reset();
}

void TForm1::Button1Click() {
  // RunGuarded shows anything the session raises in the error box, and the window keeps running.
  tarnex::ui::RunGuarded([this] { state_->LoadSourceFiles(); });
}

void TForm1::Button2Click() {
  tarnex::ui::RunGuarded([this] { state_->ExportInForm(); });
}

void TForm1::Button3Click() { close(); }

void TForm1::WriteBackClick() {
  tarnex::ui::RunGuarded([this] { state_->WriteBackTranslations(); });
}

void TForm1::PackClick() {
  tarnex::ui::RunGuarded([this] { state_->ExportLanguagePack(); });
}

void TForm1::IdsClick() {
  tarnex::ui::RunGuarded([this] { state_->GiveXstrNumbers(); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // The drag is accepted only when every item is a local file, so any other drag is refused and
  // never reaches dropEvent.
  if (!DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  std::vector<std::string> files = DroppedFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  // The drag source waits until the drop is finished: load (and show any error box) only
  // after this event has returned.
  QMetaObject::invokeMethod(
      this, [this, files = std::move(files)]() mutable { LoadDroppedFiles(std::move(files)); },
      Qt::QueuedConnection);
}

// files is held by value here until RunGuarded returns, so the lambda's reference to it stays
// valid for the whole load.
void TForm1::LoadDroppedFiles(std::vector<std::string> files) {
  tarnex::ui::RunGuarded([this, &files] { state_->LoadSourceFiles(files); });
}
