// Qt's keys as the form framework's virtual-key codes. Over Qt's key names alone (QtCore), so
// that it is table-tested without a window. Private to platform/qt.
#pragma once

#include "platform/Forms.h"

#include <Qt>

namespace qt {

// The virtual-key code of Qt key `qtKey` (a Qt::Key), or 0 for a key the handlers never see.
WORD VirtualKeyOf(int qtKey);

}  // namespace qt
