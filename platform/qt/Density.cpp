// Keeping the scale Qt derives from the desktop within 0.5x to 8x of the designed 96 dpi. Qt
// takes any Xft.dpi it can read: 10000 dpi makes a window of 32240 x 23712 pixels, and 1e9 or a
// QT_SCALE_FACTOR of 0 or 1000 make none at all, or abort in xcb. The values are read here,
// judged by SaneDensity (decisions/DensityLimits.h) and replaced through QT_FONT_DPI (which Qt
// prefers to Xft.dpi) and QT_SCALE_FACTOR.
#include "Density.h"

#include "platform/qt/decisions/DensityLimits.h"
#include "platform/qt/x11/X11Connection.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace qt {

namespace {

// The value of the resource `name` in the X server's RESOURCE_MANAGER property of the screen
// DISPLAY names, as Qt's xcb backend reads it ("name:\tvalue" lines); none when absent.
std::optional<QByteArray> xResource(std::string_view name) {
  const QByteArray resources = QByteArray::fromStdString(X11RootProperty("RESOURCE_MANAGER"));
  const QByteArray prefix = QByteArray(name.data(), static_cast<qsizetype>(name.size())) + ':';
  std::optional<QByteArray> value;
  for (const QByteArray& line : resources.split('\n')) {
    if (line.startsWith(prefix)) {
      value = line.mid(prefix.size()).trimmed();  // the last one counts, as in Qt
    }
  }
  return value;
}

// A positive, finite number, or nothing.
std::optional<double> positiveNumber(const QByteArray& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value) || value <= 0.0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

void KeepDensitySane(bool onX11) {
  // The density: QT_FONT_DPI if set, else Xft.dpi on X11; Qt falls back to 96 dpi when neither
  // is a number it takes.
  std::optional<QByteArray> dpiText;
  if (!qEnvironmentVariableIsEmpty("QT_FONT_DPI")) {
    dpiText = qgetenv("QT_FONT_DPI");
  } else if (onX11) {
    dpiText = xResource("Xft.dpi");
  }
  DensityReading dpi;
  if (dpiText) {
    dpi = {true, positiveNumber(*dpiText)};
  }
  DensityReading scaleFactor;
  if (!qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) {
    scaleFactor = {true, positiveNumber(qgetenv("QT_SCALE_FACTOR"))};
  }
  const DensityOverride sane = SaneDensity(dpi, scaleFactor);
  if (sane.fontDpi) {
    qputenv("QT_FONT_DPI", QByteArray::number(*sane.fontDpi));
  }
  if (sane.dropScaleFactor) {
    qunsetenv("QT_SCALE_FACTOR");
  } else if (sane.scaleFactor) {
    qputenv("QT_SCALE_FACTOR", QByteArray::number(*sane.scaleFactor, 'g', 6));
  }
}

}  // namespace qt
