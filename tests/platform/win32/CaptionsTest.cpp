// Native menu captions: the automatic mnemonic of each level becomes an '&' marker in UTF-16.
#include "platform/win32/Menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CaptionCase {
  const char* name;
  std::vector<std::string> captions;
  std::vector<std::wstring> native;
};

class Captions : public testing::TestWithParam<CaptionCase> {};

TEST_P(Captions, MarkTheMnemonicOfEachLevel) {
  EXPECT_EQ(win32::NativeCaptions(GetParam().captions), GetParam().native);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Captions,
    testing::Values(
        // Cyrillic captions have no mnemonic: they reach the menu unmarked, in UTF-16.
        CaptionCase{"Bar",
                    {"Платон", "Цвет", "Материал", "О программе..."},
                    {L"Платон", L"Цвет", L"Материал", L"О программе..."}},
        CaptionCase{"Solids",
                    {"Тетраэдр", "Гексаэдр", "Октаэдр", "Додекаэдр", "Икосаэдр"},
                    {L"Тетраэдр", L"Гексаэдр", L"Октаэдр", L"Додекаэдр", L"Икосаэдр"}},
        // Each material is its own digit.
        CaptionCase{"Materials",
                    {"1", "2", "3", "4", "5", "6", "7"},
                    {L"&1", L"&2", L"&3", L"&4", L"&5", L"&6", L"&7"}},
        // A letter taken at this level (in either case) passes to the next; a literal '&' is
        // doubled so that the menu shows it instead of underlining the next character.
        CaptionCase{"TakenAndLiteral", {"A&B", "ab", "Цвет 2"}, {L"&A&&B", L"a&b", L"Цвет &2"}}),
    [](const testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

}  // namespace
