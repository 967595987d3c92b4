// The page's keys as the form framework's virtual-key codes: a DOM key event's `key` (what the key
// means: "Enter", "a", "ф") and `code` (where it sits: "KeyA") through one table. Over strings
// alone, so that it is table-tested in the native build. Private to platform/web.
#pragma once

#include "platform/Forms.h"

#include <string_view>

namespace web {

// The virtual-key code of a key event, or 0 for a key the handlers never see. A letter or a
// digit comes from `key` when it is Latin, else from `code`, as Windows reports a letter key
// under another alphabet's layout and a digit key with Shift held.
WORD VirtualKeyOf(std::string_view key, std::string_view code);

}  // namespace web
