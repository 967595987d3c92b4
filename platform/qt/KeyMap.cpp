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
    KeyRun{Qt::Key_F1, Qt::Key_F24, VK_F1},
    one(Qt::Key_Escape, VK_ESCAPE),
    one(Qt::Key_Backspace, VK_BACK),
    one(Qt::Key_Tab, VK_TAB),
    one(Qt::Key_Backtab, VK_TAB),
    one(Qt::Key_Return, VK_RETURN),
    one(Qt::Key_Enter, VK_RETURN),
    one(Qt::Key_Shift, VK_SHIFT),
    one(Qt::Key_Control, VK_CONTROL),
    one(Qt::Key_Alt, VK_MENU),
    one(Qt::Key_Pause, VK_PAUSE),
    one(Qt::Key_Space, VK_SPACE),
    one(Qt::Key_PageUp, VK_PRIOR),
    one(Qt::Key_PageDown, VK_NEXT),
    one(Qt::Key_End, VK_END),
    one(Qt::Key_Home, VK_HOME),
    KeyRun{Qt::Key_Left, Qt::Key_Down, VK_LEFT},  // left, up, right, down
    one(Qt::Key_Insert, VK_INSERT),
    one(Qt::Key_Delete, VK_DELETE),
};
// The runs hold where both sides count in the same order.
static_assert(VK_F1 + (Qt::Key_F10 - Qt::Key_F1) == VK_F10);
static_assert(VK_F1 + (Qt::Key_F24 - Qt::Key_F1) == VK_F24);
static_assert(VK_LEFT + (Qt::Key_Down - Qt::Key_Left) == VK_DOWN);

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
