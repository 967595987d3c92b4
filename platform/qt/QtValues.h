// The form framework's values in Qt's terms: colours, fonts, border icons, keys and shift states.
// Private to platform/qt.
#pragma once

#include "platform/Forms.h"

#include <QColor>
#include <QFont>
#include <Qt>

class QKeyEvent;
class QWidget;

QColor toQColor(TColor c);
QFont toQFont(const TFont& f);
// Paints `w`'s background in `c`; a system colour leaves the style's own.
void fillBackground(QWidget& w, TColor c);
// A secondary form is a dialog of the main form: on X11 only dialog-like windows get
// WM_TRANSIENT_FOR, which keeps them above their owner and out of task lists.
Qt::WindowFlags flagsFor(TBorderIcons icons, bool secondary);
// The virtual-key code of the key pressed, or 0 for a key the handlers never see.
WORD virtualKey(const QKeyEvent& e);
TShiftState shiftState(Qt::KeyboardModifiers m);
