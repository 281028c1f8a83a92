#include "ui/message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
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
  QString name = QFileInfo(programPath).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot > 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  // The first character may be a surrogate pair; keep it whole.
  const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
  return name.left(first) + name.mid(first).toLower();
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
  QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), text, QMessageBox::NoButton);
  QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void InformBox(const QString& text) { ShowWithOk(QMessageBox::NoIcon, text); }

void ErrorBox(const QString& message) { ShowWithOk(QMessageBox::Critical, ErrorBoxText(message)); }

}  // namespace tarnex::ui
