// The one place where the program's UTF-8 text becomes the UTF-16 of the wide Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Invalid sequences become U+FFFD.
std::wstring Widen(std::string_view utf8);

}  // namespace win32
