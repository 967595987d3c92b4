// Translation of the form framework's values into Qt's and back, including the key map.
#include "QtValues.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include <array>
#include <string_view>

QColor toQColor(TColor c) {
  return {static_cast<int>(c & 0xFFU), static_cast<int>((c >> 8U) & 0xFFU),
          static_cast<int>((c >> 16U) & 0xFFU)};
}

namespace {

// Metric-compatible stand-ins for the designed Windows faces, most wanted first. Where the face
// itself is missing, fontconfig may pick one with other metrics: Nimbus Sans in place of Arial
// sets 11 px lines 16 px apart instead of 13, and the About text no longer fits its box.
struct StandIns {
  std::string_view face;
  std::array<std::string_view, 2> families;
};
constexpr std::array<StandIns, 2> kStandIns{{
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"MS Sans Serif", {"Liberation Sans", "Arimo"}},
}};

QString fromView(std::string_view s) { return QString::fromUtf8(s.data(), std::ssize(s)); }

// The face itself when installed, else its first installed stand-in, else the face (and then
// fontconfig's choice).
QString installedFamily(const std::string& face) {
  QString wanted = QString::fromStdString(face);
  const QStringList installed = QFontDatabase::families();
  if (installed.contains(wanted, Qt::CaseInsensitive)) {
    return wanted;
  }
  for (const StandIns& row : kStandIns) {
    if (wanted.compare(fromView(row.face), Qt::CaseInsensitive) != 0) {
      continue;
    }
    for (const std::string_view family : row.families) {
      if (installed.contains(fromView(family), Qt::CaseInsensitive)) {
        return fromView(family);
      }
    }
  }
  return wanted;
}

}  // namespace

QFont toQFont(const TFont& f) {
  QFont font(installedFamily(f.Name));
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

void fillBackground(QWidget& w, TColor c) {
  if ((c & 0x80000000U) != 0) {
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

namespace {

// A run of consecutive Qt keys with consecutive virtual-key codes.
struct KeyRun {
  int first;  // Qt::Key
  int last;
  WORD code;  // the code of `first`
};

constexpr KeyRun one(Qt::Key key, WORD code) { return {key, key, code}; }

// Every key the handlers may see; anything else reaches them as 0.
constexpr std::array kKeyMap{
    KeyRun{Qt::Key_A, Qt::Key_Z, 'A'},
    KeyRun{Qt::Key_0, Qt::Key_9, '0'},
    KeyRun{Qt::Key_F1, Qt::Key_F24, 0x70},
    one(Qt::Key_Escape, VK_ESCAPE),
    one(Qt::Key_Backspace, 0x08),
    one(Qt::Key_Tab, 0x09),
    one(Qt::Key_Backtab, 0x09),
    one(Qt::Key_Return, 0x0D),
    one(Qt::Key_Enter, 0x0D),
    one(Qt::Key_Shift, 0x10),
    one(Qt::Key_Control, 0x11),
    one(Qt::Key_Alt, 0x12),
    one(Qt::Key_Pause, 0x13),
    one(Qt::Key_Space, 0x20),
    one(Qt::Key_PageUp, 0x21),
    one(Qt::Key_PageDown, 0x22),
    one(Qt::Key_End, 0x23),
    one(Qt::Key_Home, 0x24),
    KeyRun{Qt::Key_Left, Qt::Key_Down, 0x25},  // left, up, right, down
    one(Qt::Key_Insert, 0x2D),
    one(Qt::Key_Delete, 0x2E),
};
static_assert(0x70 + (Qt::Key_F10 - Qt::Key_F1) == VK_F10);

}  // namespace

WORD virtualKey(const QKeyEvent& e) {
  const int k = e.key();
  for (const KeyRun& run : kKeyMap) {
    if (k >= run.first && k <= run.last) {
      return static_cast<WORD>(run.code + (k - run.first));
    }
  }
  return 0;
}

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
