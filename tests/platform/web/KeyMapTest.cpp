// The page's key map: every DOM key the handlers may see as its virtual-key code, letters and
// digits as Windows reports them under any layout, and 0 for any other key.
#include "platform/web/KeyMap.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct KeyCase {
  const char* name;
  const char* key;   // KeyboardEvent.key
  const char* code;  // KeyboardEvent.code
  WORD vk;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class PageKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(PageKeys, VirtualKeyCode) {
  EXPECT_EQ(web::VirtualKeyOf(GetParam().key, GetParam().code), GetParam().vk);
}

INSTANTIATE_TEST_SUITE_P(
    Map, PageKeys,
    testing::Values(
        // The named keys, by what they mean wherever they sit.
        KeyCase{"Escape", "Escape", "Escape", VK_ESCAPE},
        KeyCase{"EscapeWithoutCode", "Escape", "", VK_ESCAPE},
        KeyCase{"Enter", "Enter", "Enter", VK_RETURN},
        KeyCase{"NumpadEnter", "Enter", "NumpadEnter", VK_RETURN},
        KeyCase{"Space", " ", "Space", VK_SPACE}, KeyCase{"Tab", "Tab", "Tab", VK_TAB},
        KeyCase{"Backspace", "Backspace", "Backspace", VK_BACK},
        KeyCase{"ShiftRight", "Shift", "ShiftRight", VK_SHIFT},
        KeyCase{"Control", "Control", "ControlLeft", VK_CONTROL},
        KeyCase{"Alt", "Alt", "AltLeft", VK_MENU}, KeyCase{"Pause", "Pause", "Pause", VK_PAUSE},
        KeyCase{"PageUp", "PageUp", "PageUp", VK_PRIOR},
        KeyCase{"PageDown", "PageDown", "PageDown", VK_NEXT}, KeyCase{"End", "End", "End", VK_END},
        KeyCase{"Home", "Home", "Home", VK_HOME},
        KeyCase{"Left", "ArrowLeft", "ArrowLeft", VK_LEFT},
        KeyCase{"Up", "ArrowUp", "ArrowUp", VK_UP},
        KeyCase{"Right", "ArrowRight", "ArrowRight", VK_RIGHT},
        KeyCase{"Down", "ArrowDown", "ArrowDown", VK_DOWN},
        KeyCase{"NumpadLeft", "ArrowLeft", "Numpad4", VK_LEFT},
        KeyCase{"Insert", "Insert", "Insert", VK_INSERT},
        KeyCase{"Delete", "Delete", "Delete", VK_DELETE},
        // The first draft's names (EdgeHTML), which give no code.
        KeyCase{"OldEsc", "Esc", "", VK_ESCAPE}, KeyCase{"OldSpacebar", "Spacebar", "", VK_SPACE},
        KeyCase{"OldLeft", "Left", "", VK_LEFT}, KeyCase{"OldDown", "Down", "", VK_DOWN},
        KeyCase{"OldDel", "Del", "", VK_DELETE},
        // The function keys, each end and one inside; past them, none.
        KeyCase{"F1", "F1", "F1", VK_F1}, KeyCase{"F10", "F10", "F10", VK_F10},
        KeyCase{"F24", "F24", "F24", VK_F24}, KeyCase{"F25", "F25", "F25", 0},
        KeyCase{"F0", "F0", "", 0}, KeyCase{"F01", "F01", "", 0}, KeyCase{"Fx", "Fx", "", 0},
        // Letters and digits: the Latin character the key gives, else its place.
        KeyCase{"a", "a", "KeyA", 'A'}, KeyCase{"ShiftA", "A", "KeyA", 'A'},
        KeyCase{"z", "z", "KeyZ", 'Z'}, KeyCase{"AzertyA", "a", "KeyQ", 'A'},
        KeyCase{"CyrillicF", "ф", "KeyA", 'A'}, KeyCase{"CyrillicYa", "Я", "KeyZ", 'Z'},
        KeyCase{"Zero", "0", "Digit0", '0'}, KeyCase{"Nine", "9", "Digit9", '9'},
        KeyCase{"ShiftOne", "!", "Digit1", '1'}, KeyCase{"AzertyTwo", "é", "Digit2", '2'},
        KeyCase{"NumpadSeven", "7", "Numpad7", '7'},
        // Keys the handlers never see.
        KeyCase{"Meta", "Meta", "MetaLeft", 0}, KeyCase{"AltGraph", "AltGraph", "AltRight", 0},
        KeyCase{"ContextMenu", "ContextMenu", "ContextMenu", 0},
        KeyCase{"PrintScreen", "PrintScreen", "PrintScreen", 0}, KeyCase{"Comma", ",", "Comma", 0},
        KeyCase{"Dead", "Dead", "Quote", 0}, KeyCase{"Unidentified", "Unidentified", "", 0},
        KeyCase{"Empty", "", "", 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
