#include "ui/error_display.h"

#include <QString>
#include <exception>
#include <new>

#include "core/text/errors.h"
#include "ui/message_boxes.h"

namespace tarnex::ui {

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const tarnex::Exception& e) {
    ErrorBox(QString::fromUtf8(e.what()));
  } catch (const std::bad_alloc&) {
    ErrorBox(QStringLiteral("メモリが不足しています"));
  } catch (const std::exception& e) {
    ErrorBox(QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace tarnex::ui
