// The key map: every Qt key the handlers may see as its virtual-key code, and 0 for any other.
#include "platform/qt/KeyMap.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct KeyCase {
  const char* name;
  int qtKey;
  WORD code;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, VirtualKeyCode) { EXPECT_EQ(qt::VirtualKeyOf(GetParam().qtKey), GetParam().code); }

INSTANTIATE_TEST_SUITE_P(
    Map, Keys,
    testing::Values(
        // The runs: letters, digits, function keys, arrows, each end and one inside.
        KeyCase{"A", Qt::Key_A, 'A'}, KeyCase{"M", Qt::Key_M, 'M'}, KeyCase{"Z", Qt::Key_Z, 'Z'},
        KeyCase{"Zero", Qt::Key_0, '0'}, KeyCase{"Seven", Qt::Key_7, '7'},
        KeyCase{"Nine", Qt::Key_9, '9'}, KeyCase{"F1", Qt::Key_F1, VK_F1},
        KeyCase{"F10", Qt::Key_F10, VK_F10}, KeyCase{"F24", Qt::Key_F24, VK_F24},
        KeyCase{"Left", Qt::Key_Left, VK_LEFT}, KeyCase{"Up", Qt::Key_Up, VK_UP},
        KeyCase{"Right", Qt::Key_Right, VK_RIGHT}, KeyCase{"Down", Qt::Key_Down, VK_DOWN},
        // Single keys; two Qt keys may share a code.
        KeyCase{"Escape", Qt::Key_Escape, VK_ESCAPE},
        KeyCase{"Backspace", Qt::Key_Backspace, VK_BACK}, KeyCase{"Tab", Qt::Key_Tab, VK_TAB},
        KeyCase{"Backtab", Qt::Key_Backtab, VK_TAB}, KeyCase{"Return", Qt::Key_Return, VK_RETURN},
        KeyCase{"Enter", Qt::Key_Enter, VK_RETURN}, KeyCase{"Shift", Qt::Key_Shift, VK_SHIFT},
        KeyCase{"Control", Qt::Key_Control, VK_CONTROL}, KeyCase{"Alt", Qt::Key_Alt, VK_MENU},
        KeyCase{"Pause", Qt::Key_Pause, VK_PAUSE}, KeyCase{"Space", Qt::Key_Space, VK_SPACE},
        KeyCase{"PageUp", Qt::Key_PageUp, VK_PRIOR}, KeyCase{"PageDown", Qt::Key_PageDown, VK_NEXT},
        KeyCase{"End", Qt::Key_End, VK_END}, KeyCase{"Home", Qt::Key_Home, VK_HOME},
        KeyCase{"Insert", Qt::Key_Insert, VK_INSERT}, KeyCase{"Delete", Qt::Key_Delete, VK_DELETE},
        // Keys the handlers never see.
        KeyCase{"Meta", Qt::Key_Meta, 0}, KeyCase{"AltGr", Qt::Key_AltGr, 0},
        KeyCase{"Menu", Qt::Key_Menu, 0}, KeyCase{"F25", Qt::Key_F25, 0},
        KeyCase{"Print", Qt::Key_Print, 0}, KeyCase{"CyrillicA", 0x0410, 0},
        KeyCase{"Unknown", Qt::Key_unknown, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
