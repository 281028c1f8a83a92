#include "ui/error_display.h"

#include <QString>
#include <exception>

#include "core/platform/error_text.h"
#include "ui/message_boxes.h"

namespace tarnex::ui {

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    // The window speaks UTF-8, the display form of the platform it runs on.
    ErrorBox(QString::fromUtf8(ErrorText(std::current_exception())));
  }
}

}  // namespace tarnex::ui
