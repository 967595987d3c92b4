// The one place where the program's UTF-8 text meets the UTF-16 of the wide Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Invalid sequences become U+FFFD in either direction.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace win32
