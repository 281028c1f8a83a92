#pragma once
// The program's icon: the 32 x 32 image in 16 colours, with the 48 x 48 image beside it for
// desktops that ask for a larger one.

#include <QIcon>

namespace tarnex::ui {

QIcon ProgramIcon();

}  // namespace tarnex::ui
