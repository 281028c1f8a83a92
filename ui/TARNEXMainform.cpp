#include "ui/TARNEXMainform.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <utility>

#include "core/session.h"
#include "ui/error_display.h"
#include "ui/form_font.h"
#include "ui/open_dialog.h"
#include "ui/window_user_interface.h"

TForm1* Form1 = nullptr;

namespace {

// The client area and the controls, in pixels, as the window was designed at 96 dpi.
constexpr QRect kFormPlace{917, 122, 352, 136};

QPushButton* MakeButton(QWidget* form, const QRect& place, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), form);
  button->setGeometry(place);
  button->setAutoDefault(false);
  return button;
}

// A label sizes itself to its text, as the window's labels did where they were designed: the
// designed size is the least it takes, and a face with other metrics than the designed one
// (IPAPGothic's line is 13 pixels, not 12) still shows the whole text.
QLabel* MakeLabel(QWidget* form, const QRect& place, const char* caption) {
  auto* label = new QLabel(QString::fromUtf8(caption), form);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(QRect(place.topLeft(), place.size().expandedTo(label->sizeHint())));
  return label;
}

// The dropped files as local paths; empty unless every dropped item is a local file.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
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
  setWindowTitle(QStringLiteral("TARNEX"));
  setFont(tarnex::ui::FormFont());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setAcceptDrops(true);
  move(kFormPlace.topLeft());
  resize(kFormPlace.size());

  Button1 = MakeButton(this, {8, 8, 336, 25}, "FS2のファイル(FS2,FC2,TBL)を読み込む(複数指定が可能)");
  Button2 = MakeButton(this, {8, 39, 336, 25}, "メッセージ部分（XSTRの部分）をテキストファイルに書き出す");
  Label1 = MakeLabel(this, {8, 70, 334, 12}, "(書き出されるファイル名の末尾には「_XSTR.txt」が追加されます。)");
  Label2 = MakeLabel(this, {8, 88, 150, 12}, "(例：「Mission1.fs2_XSTR.txt」)");
  Button3 = MakeButton(this, {258, 101, 86, 25}, "終了");
  OpenDialog1 = new TOpenDialog(this);

  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  Button1->setFocus();

  FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
  userInterface_ = std::make_unique<tarnex::ui::WindowUserInterface>(this, *OpenDialog1);
  state_ = std::make_unique<tarnex::Session>(*userInterface_);
}

void TForm1::FormDestroy() {
  state_.reset();
  userInterface_.reset();
}

void TForm1::Button1Click() {
  tarnex::ui::RunGuarded([this] { state_->LoadSourceFiles(); });
}

void TForm1::Button2Click() {
  tarnex::ui::RunGuarded([this] { state_->ExportXstrReports(); });
}

void TForm1::Button3Click() { close(); }

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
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

void TForm1::LoadDroppedFiles(std::vector<std::string> files) {
  tarnex::ui::RunGuarded([this, &files] { state_->LoadSourceFiles(files); });
}
