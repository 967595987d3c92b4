// The one instance of the Qt layer's process-wide state.
#include "QtState.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>

namespace qt {

QtState state;

}  // namespace qt
