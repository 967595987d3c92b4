// UTF-8 to the X11 text encodings of WM_NAME: STRING, and COMPOUND_TEXT with ISO 8859-1 and
// ISO 8859-5 in its right half.
#include "CompoundText.h"

#include <cstdint>
#include <vector>

namespace {

// Decodes UTF-8; false for a malformed sequence.
bool decode(std::string_view text, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 1;
    char32_t c = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
      length = 4;
      c = lead & 0x07U;
    } else if (lead >= 0xE0) {
      length = lead < 0xF0 ? 3 : 0;
      c = lead & 0x0FU;
    } else if (lead >= 0xC2) {
      length = 2;
      c = lead & 0x1FU;
    } else if (lead >= 0x80) {
      length = 0;
    }
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      return false;
    }
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0U) != 0x80U) {
        return false;
      }
      c = (c << 6U) | (next & 0x3FU);
    }
    // A longer form than the code point needs (its shortest form is the only valid one), a
    // surrogate, or past U+10FFFF.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      return false;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(length);
  }
  return true;
}

// The ISO 8859-5 byte for a character, or 0.
unsigned char iso8859_5(char32_t c) {
  if (c == 0xA0 || c == 0xAD) {
    return static_cast<unsigned char>(c);
  }
  if (c == 0x2116) {
    return 0xF0;  // numero sign
  }
  if (c == 0xA7) {
    return 0xFD;  // section sign
  }
  if (c >= 0x401 && c <= 0x45F && c != 0x40D && c != 0x450 && c != 0x45D) {
    return static_cast<unsigned char>(c - 0x401 + 0xA1);
  }
  return 0;
}

// Designations of the right half (G1) of a compound text: ESC - F.
constexpr std::string_view kLatin1 = "\x1b-A";
constexpr std::string_view kCyrillic = "\x1b-L";

}  // namespace

std::optional<LegacyText> ToLegacyText(std::string_view text) {
  std::vector<char32_t> chars;
  if (!decode(text, chars)) {
    return std::nullopt;
  }
  const auto isControl = [](char32_t c) { return c < 0x20 && c != '\t' && c != '\n'; };
  bool latin1 = true;
  for (const char32_t c : chars) {
    if (isControl(c) || (c >= 0x7F && c < 0xA0)) {
      return std::nullopt;
    }
    latin1 = latin1 && c <= 0xFF;
  }
  if (latin1) {
    std::string bytes;
    for (const char32_t c : chars) {
      bytes.push_back(static_cast<char>(c));
    }
    return LegacyText{false, bytes};
  }
  // Compound text starts with ASCII on the left and ISO 8859-1 on the right; a character the
  // right half lacks switches it to the set that has it.
  std::string bytes;
  std::string_view right = kLatin1;
  for (const char32_t c : chars) {
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    std::string_view wanted = kLatin1;
    auto byte = static_cast<unsigned char>(c);
    if (c > 0xFF || right == kCyrillic) {
      // Characters both sets have (no-break space, soft hyphen, section sign) stay in the
      // current one.
      if (const unsigned char cyrillic = iso8859_5(c); cyrillic != 0) {
        wanted = kCyrillic;
        byte = cyrillic;
      } else if (c > 0xFF) {
        return std::nullopt;
      }
    }
    if (wanted != right) {
      bytes += wanted;
      right = wanted;
    }
    bytes.push_back(static_cast<char>(byte));
  }
  return LegacyText{true, bytes};
}
