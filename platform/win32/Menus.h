// The form's menu as a native Win32 menu bar. Private to platform/win32.
#pragma once

#include "platform/Forms.h"

#include <string>
#include <vector>

namespace win32 {

// Command ids of menu items start here (WM_COMMAND's id is the item's index plus this).
constexpr UINT kFirstMenuCommand = 100;

// One level's captions as the native menu shows them: UTF-16, each automatic mnemonic marked
// with '&' (a literal '&' doubled).
std::vector<std::wstring> NativeCaptions(const std::vector<std::string>& captions);

// The menu bar of `menu`, its submenus and their items. `commands` receives every item that
// can be chosen, in command-id order.
HMENU BuildMenuBar(const TMainMenu& menu, std::vector<TMenuItem*>& commands);

}  // namespace win32
