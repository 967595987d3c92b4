// The key map of the page: the DOM's key names as the virtual-key codes the handlers compare with.
#include "KeyMap.h"

#include <array>
#include <charconv>

namespace web {

namespace {

struct NamedKey {
  std::string_view key;  // KeyboardEvent.key
  WORD code;
};

// Every named key the handlers may see (the same as the desktop's key map), with F1..F24 below.
constexpr std::array kNamedKeys{
    NamedKey{"Escape", VK_ESCAPE},
    NamedKey{"Backspace", VK_BACK},
    NamedKey{"Tab", VK_TAB},
    NamedKey{"Enter", VK_RETURN},
    NamedKey{"Shift", VK_SHIFT},
    NamedKey{"Control", VK_CONTROL},
    NamedKey{"Alt", VK_MENU},
    NamedKey{"Pause", VK_PAUSE},
    NamedKey{" ", VK_SPACE},
    NamedKey{"PageUp", VK_PRIOR},
    NamedKey{"PageDown", VK_NEXT},
    NamedKey{"End", VK_END},
    NamedKey{"Home", VK_HOME},
    NamedKey{"ArrowLeft", VK_LEFT},
    NamedKey{"ArrowUp", VK_UP},
    NamedKey{"ArrowRight", VK_RIGHT},
    NamedKey{"ArrowDown", VK_DOWN},
    NamedKey{"Insert", VK_INSERT},
    NamedKey{"Delete", VK_DELETE},
    // The names of the standard's first draft, which EdgeHTML (16 and before) still gives.
    NamedKey{"Esc", VK_ESCAPE},
    NamedKey{"Spacebar", VK_SPACE},
    NamedKey{"Left", VK_LEFT},
    NamedKey{"Up", VK_UP},
    NamedKey{"Right", VK_RIGHT},
    NamedKey{"Down", VK_DOWN},
    NamedKey{"Del", VK_DELETE},
};

constexpr int kFunctionKeys = VK_F24 - VK_F1 + 1;

// 'A'..'Z' or '0'..'9' for one Latin letter or digit, else 0.
WORD characterKey(std::string_view text) {
  if (text.size() != 1) {
    return 0;
  }
  const char c = text.front();
  if (c >= 'a' && c <= 'z') {
    return static_cast<WORD>(c - 'a' + 'A');
  }
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return static_cast<WORD>(c);
  }
  return 0;
}

// VK_F1.. for "F1".."F24", else 0.
WORD functionKey(std::string_view key) {
  if (key.size() < 2 || key.front() != 'F' || key[1] == '0') {
    return 0;
  }
  int number = 0;
  const char* end = key.data() + key.size();
  const auto [at, error] = std::from_chars(key.data() + 1, end, number);
  if (error != std::errc{} || at != end || number < 1 || number > kFunctionKeys) {
    return 0;
  }
  return static_cast<WORD>(VK_F1 + number - 1);
}

}  // namespace

WORD VirtualKeyOf(std::string_view key, std::string_view code) {
  for (const NamedKey& named : kNamedKeys) {
    if (key == named.key) {
      return named.code;
    }
  }
  if (const WORD f = functionKey(key)) {
    return f;
  }
  if (const WORD c = characterKey(key)) {
    return c;
  }
  // Another layout's letter, or a digit key's other character: the key's place.
  for (const std::string_view place : {std::string_view{"Key"}, std::string_view{"Digit"}}) {
    if (code.substr(0, place.size()) == place) {
      return characterKey(code.substr(place.size()));
    }
  }
  return 0;
}

}  // namespace web
