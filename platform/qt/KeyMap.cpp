// The key map: Qt's keys as the virtual-key codes the handlers compare with.
#include "KeyMap.h"

#include <array>

namespace qt {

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

WORD VirtualKeyOf(int qtKey) {
  for (const KeyRun& run : kKeyMap) {
    if (qtKey >= run.first && qtKey <= run.last) {
      return static_cast<WORD>(run.code + (qtKey - run.first));
    }
  }
  return 0;
}

}  // namespace qt
