#include "ui/message_boxes.h"

#include "core/app/application_title.h"
#include "ui/shown_text.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tarnex::ui {
namespace {

// The boxes have no owner, so that they open centred on the screen; a box without owner is
// modal for the whole application.
void ShowWithOk(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::NoButton);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace

QString ApplicationTitle(const QString& programPath) {
  // The path's UTF-8 bytes: no byte of a character outside ASCII is a capital letter.
  const QByteArray path = programPath.toUtf8();
  return QString::fromStdString(tarnex::ApplicationTitle(
      std::string_view(path.constData(), static_cast<std::size_t>(path.size())), PathStyle::Posix,
      CodePage::SingleByte(65001)));
}

QString ApplicationTitle() { return ApplicationTitle(QCoreApplication::applicationFilePath()); }

QString ErrorBoxText(const QString& message) {
  // The rule compares the code of the last character with that of ".". In an ANSI code page
  // every character outside ASCII starts with a byte above 0x80, and every code point outside
  // ASCII is above U+007F, so comparing code points gives the same answer: "。" gets a ".",
  // ")" does not.
  if (message.isEmpty()) return message;
  const QChar last = message.back();
  const char32_t code = last.isLowSurrogate() ? 0x10000 : last.unicode();
  return code > U'.' ? message + u'.' : message;
}

bool ConfirmBox(const QString& text) {
  QMessageBox box(QMessageBox::Question, Shown(texts::ConfirmCaption), text, QMessageBox::NoButton);
  QPushButton* yes = box.addButton(Shown(texts::YesButton), QMessageBox::YesRole);
  QPushButton* no = box.addButton(Shown(texts::NoButton), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void InformBox(const QString& text) { ShowWithOk(QMessageBox::NoIcon, text); }

void ErrorBox(const QString& message) { ShowWithOk(QMessageBox::Critical, ErrorBoxText(message)); }

}  // namespace tarnex::ui
