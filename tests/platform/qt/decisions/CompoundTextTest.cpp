// The legacy window title's encodings: STRING for ISO 8859-1 text, COMPOUND_TEXT with
// ISO 8859-5 for Cyrillic.
#include "platform/qt/decisions/CompoundText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::optional<LegacyText> expected;
};

// Failures name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LegacyTextTest : public testing::TestWithParam<Case> {};

const Case kCases[] = {
    {"Ascii", "platonic 1.0", LegacyText{false, "platonic 1.0"}},
    {"Latin1", "caf\xc3\xa9", LegacyText{false, "caf\xe9"}},
    // The main window's title: ESC - L puts ISO 8859-5 on the right, where П is 0xBF.
    {"MainTitle", "Платоновы тела",
     LegacyText{true, "\x1b-L\xbf\xdb\xd0\xe2\xde\xdd\xde\xd2\xeb \xe2\xd5\xdb\xd0"}},
    {"AboutTitle", "О программе...",
     LegacyText{true, "\x1b-L\xbe \xdf\xe0\xde\xd3\xe0\xd0\xdc\xdc\xd5..."}},
    {"YoAndNumero", "Ёё№", LegacyText{true, "\x1b-L\xa1\xf1\xf0"}},
    // Back to ISO 8859-1 for a letter ISO 8859-5 lacks; a no-break space stays in either.
    {"CyrillicThenLatin1", "Я\xc2\xa0\xc3\xa9", LegacyText{true, "\x1b-L\xcf\xa0\x1b-A\xe9"}},
    {"Latin1ThenCyrillic", "\xc3\xa9Я", LegacyText{true, "\xe9\x1b-L\xcf"}},
    {"NeitherHoldsIt", "Платон 語", std::nullopt},
    {"ControlCharacter", "a\x01", std::nullopt},
    // The Cyrillic block's edges in ISO 8859-5 (0xA1-0xAC, 0xAE-0xEF, 0xF1-0xFC, 0xFE-0xFF),
    // then the letters of the block it lacks: its other bytes there are signs (soft hyphen,
    // numero, section), which those letters must not turn into.
    {"CyrillicEdges", "ЁЌЎяёќўџ", LegacyText{true, "\x1b-L\xa1\xac\xae\xef\xf1\xfc\xfe\xff"}},
    {"CyrillicBeforeYo", "\xd0\x80", std::nullopt},       // U+0400 Ѐ
    {"CyrillicSoftHyphenGap", "\xd0\x8d", std::nullopt},  // U+040D Ѝ
    {"CyrillicNumeroGap", "\xd1\x90", std::nullopt},      // U+0450 ѐ
    {"CyrillicSectionGap", "\xd1\x9d", std::nullopt},     // U+045D ѝ
    {"CyrillicPastDzhe", "\xd1\xa0", std::nullopt},       // U+0460 Ѡ
    {"CyrillicGheUpturn", "\xd2\x90", std::nullopt},      // U+0490 Ґ
    {"CyrillicBlockEnd", "\xd3\xbf", std::nullopt},       // U+04FF
    {"CyrillicSupplement", "\xd4\x80", std::nullopt},     // U+0500
};

// Malformed UTF-8: each is refused whole, even where a lenient decoder would find a character
// ISO 8859-1 or 8859-5 holds ('/' and П in the overlong forms).
const Case kMalformed[] = {
    {"Truncated", "\xd0", std::nullopt},
    {"TruncatedInside", "\xd0\x9f\xe2\x84", std::nullopt},
    {"LoneContinuation", "a\x80", std::nullopt},
    {"LeadThenAscii", std::string("\xd0") + "A", std::nullopt},
    {"OverlongC0", "\xc0\xaf", std::nullopt},
    {"OverlongC1", "\xc1\x81", std::nullopt},
    {"OverlongThreeBytes", "\xe0\x80\xaf", std::nullopt},
    {"OverlongThreeBytesCyrillic", "\xe0\x90\x9f", std::nullopt},
    {"OverlongFourBytes", "\xf0\x80\x90\x9f", std::nullopt},
    {"Surrogate", "\xed\xa0\x80", std::nullopt},
    {"PastUnicode", "\xf4\x90\x80\x80", std::nullopt},
    {"FiveByteLead", "\xf8\x88\x80\x80\x80", std::nullopt},
    {"LeadFE", "\xfe", std::nullopt},
    {"LeadFF", "\xff", std::nullopt},
};

TEST_P(LegacyTextTest, Encodes) {
  const Case& c = GetParam();
  const std::optional<LegacyText> got = ToLegacyText(c.utf8);
  ASSERT_EQ(got.has_value(), c.expected.has_value());
  if (got) {
    EXPECT_EQ(got->compound, c.expected->compound);
    EXPECT_EQ(got->bytes, c.expected->bytes);
  }
}

const auto kCaseName = [](const testing::TestParamInfo<Case>& info) { return info.param.name; };
INSTANTIATE_TEST_SUITE_P(Cases, LegacyTextTest, testing::ValuesIn(kCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(Malformed, LegacyTextTest, testing::ValuesIn(kMalformed), kCaseName);

}  // namespace
