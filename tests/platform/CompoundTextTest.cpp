// The legacy window title's encodings: STRING for ISO 8859-1 text, COMPOUND_TEXT with
// ISO 8859-5 for Cyrillic.
#include "platform/CompoundText.h"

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
    {"MalformedUtf8", "\xd0", std::nullopt},
    {"ControlCharacter", "a\x01", std::nullopt},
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

INSTANTIATE_TEST_SUITE_P(Cases, LegacyTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
