// The style of the program's windows: Fusion's, with the menu bar's keyboard navigation of the
// desktop the program came from. Private to platform/qt.
#pragma once

#include <QProxyStyle>

namespace qt {

// Alt alone puts the menu bar into keyboard navigation, and in keyboard mode the current title is
// drawn as when its menu is open. Standard icons asked for without a drawing under way are loaded
// only when first drawn or measured.
QProxyStyle* MakeMenuKeyStyle();

}  // namespace qt
