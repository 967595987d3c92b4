// Automatic menu mnemonics for one menu level, and marking the chosen character for a toolkit.
#include "platform/Forms.h"
#include "platform/common/Mnemonics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the path from a level's captions to the text a toolkit shows: AutoMnemonics picks one
// character per caption, and MarkMnemonic writes an ampersand before it. The two steps are tested
// apart on tables, then together through MenuCaptions and MarkMnemonics.
struct Level {
  const char* name;
  std::vector<std::string> captions;
  // Parallel to captions: the byte offset of the chosen character, or -1 where none is free.
  std::vector<int> offsets;
};

class AutoMnemonicsTest : public testing::TestWithParam<Level> {};

// Order within a row matters, since earlier captions claim first: File takes F, Format falls back
// to o at 1, and Foil finds both taken and gets i at 2.
const Level kLevels[] = {
    {"MenuBar", {"Платон", "Цвет", "Материал", "О программе..."}, {-1, -1, -1, -1}},
    {"Solids", {"Тетраэдр", "Гексаэдр", "Октаэдр", "Додекаэдр", "Икосаэдр"}, {-1, -1, -1, -1, -1}},
    {"Colours",
     {"Красный", "Оранжевый", "Желтый", "Зеленый", "Голубой", "Синий", "Фиолетовый"},
     {-1, -1, -1, -1, -1, -1, -1}},
    {"Materials", {"1", "2", "3", "4", "5", "6", "7"}, {0, 0, 0, 0, 0, 0, 0}},
    {"NothingQualifies", {"", "...", " - ", "Ёж", "&"}, {-1, -1, -1, -1, -1}},
    // Offsets count bytes: two-byte Cyrillic letters and a space come before the digit.
    {"ByteOffsetAfterCyrillic", {"Тема 2", "Ф-x"}, {9, 3}},
    {"SecondTakesItsNextFreeCharacter", {"File", "Format", "Foil"}, {0, 1, 2}},
    {"LaterCaptionFindsNothingFree", {"ab", "ba", "abba"}, {0, 0, -1}},
    {"CaseInsensitive", {"x", "X", "Yy", "yZ"}, {0, -1, 0, 1}},
    {"DigitAndLetterDoNotClash", {"1", "l", "I", "i"}, {0, 0, 0, -1}},
    {"SameDigitTwice", {"4", "Материал 4"}, {0, -1}},
};

// The row's name becomes part of the test name, so it must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(Platform, AutoMnemonicsTest, testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(AutoMnemonicsTest, ChoosesFirstFreeDigitOrLatinLetter) {
  EXPECT_EQ(AutoMnemonics(GetParam().captions), GetParam().offsets);
}

// If taken characters outlived a call, the second one would return -1.
TEST(AutoMnemonics, LevelsAreIndependent) {
  EXPECT_EQ(AutoMnemonics({"a"}), std::vector<int>{0});
  EXPECT_EQ(AutoMnemonics({"a"}), std::vector<int>{0});
}

TEST(MarkMnemonic, MarksTheOffsetAndDoublesLiteralAmpersands) {
  struct Case {
    std::string caption;
    int offset;
    // The offset counts bytes of the caption before doubling: in "R&D 2" the digit is at 4, though
    // its mark lands at 5 in the result.
    std::string marked;
  };
  const Case cases[] = {
      {"1", 0, "&1"},
      {"Format", 1, "F&ormat"},
      {"Платон", -1, "Платон"},
      {"A&B", -1, "A&&B"},
      {"Save & Exit", 0, "&Save && Exit"},
      {"R&D 2", 4, "R&&D &2"},
      {"&&", -1, "&&&&"},
      {"Тема 2", 9, "Тема &2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(MarkMnemonic(c.caption, c.offset), c.marked);
  }
}

// One menu level, chosen and marked: the form of every caption a toolkit is given.
TEST(MenuCaptions, MarkEachItemOfALevel) {
  TMenuItem file;
  TMenuItem format;
  TMenuItem research;
  TMenuItem about;
  file.Caption = "File";
  format.Caption = "Format";
  research.Caption = "R&D";
  about.Caption = "О программе...";
  EXPECT_EQ(MenuCaptions({&file, &format, &research, &about}),
            (std::vector<std::string>{"&File", "F&ormat", "&R&&D", "О программе..."}));
  EXPECT_EQ(MenuCaptions({}), std::vector<std::string>{});
  // The second "2" stays unmarked because the caption before it holds that digit.
  EXPECT_EQ(MarkMnemonics({"1", "2", "2"}), (std::vector<std::string>{"&1", "&2", "2"}));
}

}  // namespace
