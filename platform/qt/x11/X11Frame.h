// Where a form's window goes, given the window manager's frame. Private to platform/qt.
#pragma once

#include <QRect>

class QWidget;
class TForm;

namespace qt {

// The client rectangle, in Qt's units, that gives `window` the form's designed outer size and
// place (frame included, at 96 dpi). Before the window is framed the frame counts as empty.
QRect clientGeometryFor(const TForm& form, const QWidget& window);

}  // namespace qt
