#pragma once
// Small helpers shared by the window's tests.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QWidget>
#include <string>

namespace tarnex::ui::test {

inline QString WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  return path;
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A path as the core holds it.
inline std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }
inline QString FromNative(const std::string& path) { return QFile::decodeName(path.c_str()); }

// The top-level windows still on the screen; a test must leave none behind.
inline QWidgetList VisibleTopLevels() {
  QWidgetList visible;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) visible << widget;
  }
  return visible;
}

}  // namespace tarnex::ui::test
