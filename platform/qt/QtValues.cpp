// Translation of the form framework's values into Qt's and back (the key map in KeyMap.cpp).
#include "QtValues.h"

#include "platform/qt/KeyMap.h"

#include "platform/qt/decisions/Typefaces.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace qt {

QColor toQColor(TColor c) {
  return {static_cast<int>(c & 0xFFU), static_cast<int>((c >> 8U) & 0xFFU),
          static_cast<int>((c >> 16U) & 0xFFU)};
}

namespace {

std::vector<std::string> installedFamilies() {
  std::vector<std::string> families;
  for (const QString& family : QFontDatabase::families()) {
    families.push_back(family.toStdString());
  }
  return families;
}

}  // namespace

QFont toQFont(const TFont& f) {
  QFont font(QString::fromStdString(ChooseTypeface(f.Name, installedFamilies()).family));
  if (IsSansSerifFace(f.Name)) {
    font.setStyleHint(QFont::SansSerif);  // whatever the system puts in its place is sans too
  }
  if (f.Height < 0) {
    font.setPixelSize(-f.Height);
  } else if (f.Height > 0) {
    font.setPixelSize(f.Height);
  }
  font.setItalic(f.Italic);
  return font;
}

QSize toDeviceSize(QSize size, qreal ratio) {
  return {qRound(size.width() * ratio), qRound(size.height() * ratio)};
}

qreal keepDesignedLayout(const TFont& f, QFont& font, const QStringList& lines) {
  const qreal pixels = font.pixelSize();
  const std::optional<double> spacing = DesignedLineSpacing(f.Name);
  if (ChooseTypeface(f.Name, installedFamilies()).designedMetrics || !spacing || pixels <= 0) {
    return std::ceil(QFontMetricsF(font).lineSpacing());
  }
  // The widths: the text's designed advance over its advance in the family the system gave,
  // made good by a horizontal stretch. The family may come in other widths, so the stretch is
  // measured again after each change.
  qreal designed = 0;
  for (const QString& line : lines) {
    for (const char32_t c : line.toUcs4()) {
      designed += DesignedAdvance(f.Name, c, f.Italic).value_or(0) * pixels;
    }
  }
  const auto measured = [&lines, &f](const QFont& candidate) {
    const QFontMetricsF metrics(candidate);
    qreal sum = 0;
    for (const QString& line : lines) {
      for (const char32_t c : line.toUcs4()) {
        if (DesignedAdvance(f.Name, c, f.Italic)) {
          sum += metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
        }
      }
    }
    return sum;
  };
  int stretch = 100;
  for (int attempt = 0; attempt < 3 && designed > 0; ++attempt) {
    const qreal own = measured(font);
    const int next = std::clamp(qRound(stretch * designed / own), 50, 200);
    if (own <= 0 || next == stretch) {
      break;
    }
    stretch = next;
    font.setStretch(stretch);
  }
  return std::ceil(*spacing * pixels);
}

void fillBackground(QWidget& w, TColor c) {
  if (IsSystemColor(c)) {
    return;  // a system colour: the style's own
  }
  QPalette p = w.palette();
  p.setColor(QPalette::Window, toQColor(c));
  w.setPalette(p);
  w.setAutoFillBackground(true);
}

Qt::WindowFlags flagsFor(TBorderIcons icons, bool dialog) {
  Qt::WindowFlags f =
      (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if ((icons & biSystemMenu) != 0) {
    f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if ((icons & biMinimize) != 0) {
    f |= Qt::WindowMinimizeButtonHint;
  }
  if ((icons & biMaximize) != 0) {
    f |= Qt::WindowMaximizeButtonHint;
  }
  return f;
}

WORD virtualKey(const QKeyEvent& e) { return VirtualKeyOf(e.key()); }

TShiftState shiftState(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m.testFlag(Qt::ShiftModifier)) {
    s |= ssShift;
  }
  if (m.testFlag(Qt::AltModifier)) {
    s |= ssAlt;
  }
  if (m.testFlag(Qt::ControlModifier)) {
    s |= ssCtrl;
  }
  return s;
}

}  // namespace qt
