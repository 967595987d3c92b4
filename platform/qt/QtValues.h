// The form framework's values in Qt's terms: colours, fonts, border icons, keys and shift states.
// Private to platform/qt.
#pragma once

#include "platform/Forms.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <Qt>

class QKeyEvent;
class QWidget;

QColor toQColor(TColor c);
QFont toQFont(const TFont& f);
// A size in Qt's units as device pixels at `ratio` (device pixels per unit).
QSize toDeviceSize(QSize size, qreal ratio);
// Paints `w`'s background in `c`; a system colour leaves the style's own.
void fillBackground(QWidget& w, TColor c);
// A dialog's window is dialog-like: on X11 only those get WM_TRANSIENT_FOR, which keeps them
// above their owner and out of task lists.
Qt::WindowFlags flagsFor(TBorderIcons icons, bool dialog);
// The virtual-key code of the key pressed, or 0 for a key the handlers never see.
WORD virtualKey(const QKeyEvent& e);
TShiftState shiftState(Qt::KeyboardModifiers m);
