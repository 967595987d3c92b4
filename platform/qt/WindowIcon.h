// The icon of the program's windows. Private to platform/qt.
#pragma once

#include <QIcon>

namespace qt {

// The sizes of the program's icon built into it under :/icons (none in builds without it) up to
// the largest a window's icon property takes.
QIcon ProgramIcon();

}  // namespace qt
