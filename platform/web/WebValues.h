// The form framework's values in the page's terms, CSS: colours and fonts. Over strings alone,
// so that they are table-tested in the native build. Private to platform/web.
#pragma once

#include "platform/Forms.h"

#include <string>

namespace web {

// 0x00BBGGRR as "#rrggbb"; a system colour (only the button face is used) as the desktop's grey.
std::string CssColour(TColor colour);

// A designed face as a CSS font: italic or not, its height in CSS pixels (designed at 96 dpi),
// the face, then its stand-ins (platform/common/StandIns.h), then the generic sans-serif family
// for a sans-serif design.
std::string CssFont(const TFont& font);

}  // namespace web
