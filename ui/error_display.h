#pragma once
// The one place where errors raised in the window's handlers are caught. Every handler runs
// through RunGuarded: an error ends the handler, shows the error box, and the event loop goes
// on. No exception ever leaves a Qt slot.

#include <functional>

namespace tarnex::ui {

void RunGuarded(const std::function<void()>& handler);

}  // namespace tarnex::ui
