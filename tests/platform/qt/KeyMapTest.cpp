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
        KeyCase{"Nine", Qt::Key_9, '9'}, KeyCase{"F1", Qt::Key_F1, 0x70},
        KeyCase{"F10", Qt::Key_F10, VK_F10}, KeyCase{"F24", Qt::Key_F24, 0x87},
        KeyCase{"Left", Qt::Key_Left, 0x25}, KeyCase{"Up", Qt::Key_Up, 0x26},
        KeyCase{"Right", Qt::Key_Right, 0x27}, KeyCase{"Down", Qt::Key_Down, 0x28},
        // Single keys; two Qt keys may share a code.
        KeyCase{"Escape", Qt::Key_Escape, VK_ESCAPE}, KeyCase{"Backspace", Qt::Key_Backspace, 0x08},
        KeyCase{"Tab", Qt::Key_Tab, 0x09}, KeyCase{"Backtab", Qt::Key_Backtab, 0x09},
        KeyCase{"Return", Qt::Key_Return, 0x0D}, KeyCase{"Enter", Qt::Key_Enter, 0x0D},
        KeyCase{"Shift", Qt::Key_Shift, 0x10}, KeyCase{"Control", Qt::Key_Control, 0x11},
        KeyCase{"Alt", Qt::Key_Alt, 0x12}, KeyCase{"Pause", Qt::Key_Pause, 0x13},
        KeyCase{"Space", Qt::Key_Space, 0x20}, KeyCase{"PageUp", Qt::Key_PageUp, 0x21},
        KeyCase{"PageDown", Qt::Key_PageDown, 0x22}, KeyCase{"End", Qt::Key_End, 0x23},
        KeyCase{"Home", Qt::Key_Home, 0x24}, KeyCase{"Insert", Qt::Key_Insert, 0x2D},
        KeyCase{"Delete", Qt::Key_Delete, 0x2E},
        // Keys the handlers never see.
        KeyCase{"Meta", Qt::Key_Meta, 0}, KeyCase{"AltGr", Qt::Key_AltGr, 0},
        KeyCase{"Menu", Qt::Key_Menu, 0}, KeyCase{"F25", Qt::Key_F25, 0},
        KeyCase{"Print", Qt::Key_Print, 0}, KeyCase{"CyrillicA", 0x0410, 0},
        KeyCase{"Unknown", Qt::Key_unknown, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
