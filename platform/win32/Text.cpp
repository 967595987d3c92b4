// UTF-8 to UTF-16 over the system's converter.
#include "Text.h"

#include "platform/WinApi.h"

namespace win32 {

std::wstring Widen(std::string_view utf8) {
  // MultiByteToWideChar rejects a length of zero as an error, so empty text returns here.
  if (utf8.empty()) {
    return {};
  }
  const int size = static_cast<int>(utf8.size());
  // Measures only; with an explicit size no terminator is counted, so the two bytes C3 A9 give 1.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

}  // namespace win32
