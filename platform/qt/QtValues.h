// The form framework's values in Qt's terms: colours, fonts, border icons, keys and shift states.
// Private to platform/qt.
#pragma once

#include "platform/Forms.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QStringList>
#include <Qt>

class QKeyEvent;
class QWidget;

namespace qt {

QColor toQColor(TColor c);
// The family for the designed face (its metric-compatible stand-in where the face is missing),
// at the designed size, italic as designed.
QFont toQFont(const TFont& f);
// A size in Qt's units as device pixels at `ratio` (device pixels per unit).
QSize toDeviceSize(QSize size, qreal ratio);
// Keeps the designed layout of `lines` set in `font` (made by toQFont from `f`): where the
// family drawing it has metrics of its own, stretches it horizontally to the designed widths.
// Returns the designed line pitch in the font's pixels, to be set as a fixed line height.
qreal keepDesignedLayout(const TFont& f, QFont& font, const QStringList& lines);
// Paints `w`'s background in `c`; a system colour leaves the style's own.
void fillBackground(QWidget& w, TColor c);
// A dialog's window is dialog-like: on X11 only those get WM_TRANSIENT_FOR, which keeps them
// above their owner and out of task lists.
Qt::WindowFlags flagsFor(TBorderIcons icons, bool dialog);
// The virtual-key code of the key pressed, or 0 for a key the handlers never see.
WORD virtualKey(const QKeyEvent& e);
TShiftState shiftState(Qt::KeyboardModifiers m);

}  // namespace qt
