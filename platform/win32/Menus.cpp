// Native menu bars with automatic mnemonics.
#include "Menus.h"

#include "Text.h"

#include "platform/common/Mnemonics.h"

namespace win32 {

namespace {

std::vector<std::wstring> widened(const std::vector<std::string>& captions) {
  std::vector<std::wstring> wide;
  wide.reserve(captions.size());
  for (const std::string& caption : captions) {
    wide.push_back(Widen(caption));
  }
  return wide;
}

// Handles one menu level at a time; the caller pairs captions with items by index, so the result
// must keep the order of the items.
std::vector<std::wstring> captionsOf(const std::vector<TMenuItem*>& items) {
  return widened(MenuCaptions(items));
}

// The id is the item's index plus kFirstMenuCommand: the first item pushed gets 100, the third
// 102. The window procedure subtracts the base to index the same vector, so its order must stay
// unchanged while the menu lives.
UINT_PTR commandFor(TMenuItem* item, std::vector<TMenuItem*>& commands) {
  commands.push_back(item);
  return kFirstMenuCommand + commands.size() - 1;
}

}  // namespace

std::vector<std::wstring> NativeCaptions(const std::vector<std::string>& captions) {
  return widened(MarkMnemonics(captions));
}

HMENU BuildMenuBar(const TMainMenu& menu, std::vector<TMenuItem*>& commands) {
  HMENU bar = CreateMenu();
  const std::vector<std::wstring> top = captionsOf(menu.Items);
  for (std::size_t i = 0; i < menu.Items.size(); ++i) {
    TMenuItem* item = menu.Items[i];
    if (item->Items.empty()) {
      AppendMenuW(bar, MF_STRING, commandFor(item, commands), top[i].c_str());
      continue;
    }
    HMENU popup = CreatePopupMenu();
    const std::vector<std::wstring> sub = captionsOf(item->Items);
    for (std::size_t j = 0; j < item->Items.size(); ++j) {
      AppendMenuW(popup, MF_STRING, commandFor(item->Items[j], commands), sub[j].c_str());
    }
    // With MF_POPUP the id argument carries the submenu's handle, so this item gets no command id.
    // The bar owns the submenu from here, and destroying the bar destroys both.
    AppendMenuW(bar, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), top[i].c_str());
  }
  return bar;
}

}  // namespace win32
