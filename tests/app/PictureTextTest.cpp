// The picture in words: the texts for each solid, colour and material, and the main window
// telling them to assistive technologies after start-up and after every command.
#include "FakePlatform.h"
#include "MainWindowFixture.h"
#include "app/PictureText.h"

#include <string>

namespace {

// Checks the words that describe the picture, first from the function that composes them and then
// as the window reports them. The table fixes whole sentences, the second test ties the words to
// the menu captions, and the last clicks through a chain of commands and reads the annotation
// after each. Colour and material are passed as zero-based rows, with -1 for one not chosen yet.
TEST(PictureText, NamesTheSolidAndDescribesColourMaterialAndMotion) {
  struct Case {
    SolidKind kind;
    int colour;
    int material;
    const char* name;
    const char* description;
  };
  // Material row 3 reads as 4, since the text counts from one like the menu. Colour -1 gives the
  // same red as row 0, while material -1 has wording of its own.
  const Case cases[] = {
      {kTetrahedron, -1, -1, "Тетраэдр", "Красный тетраэдр, материал по умолчанию, вращается"},
      {kHexahedron, 0, -1, "Гексаэдр", "Красный гексаэдр, материал по умолчанию, вращается"},
      {kOctahedron, 1, 0, "Октаэдр", "Оранжевый октаэдр, материал 1, вращается"},
      {kDodecahedron, 2, 3, "Додекаэдр", "Желтый додекаэдр, материал 4, вращается"},
      {kIcosahedron, 6, 6, "Икосаэдр", "Фиолетовый икосаэдр, материал 7, вращается"},
      {kTetrahedron, 4, -1, "Тетраэдр", "Голубой тетраэдр, материал по умолчанию, вращается"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const PictureText text = DescribePicture(c.kind, c.colour, c.material);
    EXPECT_EQ(text.name, c.name);
    EXPECT_EQ(text.description, c.description);
  }
  EXPECT_EQ(DescribePicture(0, -1, -1).name, "") << "no solid, no name";
}

TEST(PictureText, UsesTheMenusWordsForSolidsAndColours) {
  const TfrmGL form;
  for (std::size_t i = 0; i < form.N1.Items.size(); ++i) {
    // Relies on the solid codes being consecutive and in menu order: item 0 is 11, the
    // tetrahedron, and item 4 is 15, the icosahedron.
    const PictureText text =
        DescribePicture(static_cast<SolidKind>(kTetrahedron + static_cast<int>(i)), -1, -1);
    EXPECT_EQ(text.name, form.N1.Items[i]->Caption);
  }
  for (std::size_t i = 0; i < form.N3.Items.size(); ++i) {
    const std::string& caption = form.N3.Items[i]->Caption;
    const PictureText text = DescribePicture(kTetrahedron, static_cast<int>(i), -1);
    // The description must begin with the caption and a space, so a longer word that merely starts
    // with the caption fails. Both sizes count bytes, which suits the Cyrillic text.
    EXPECT_EQ(text.description.substr(0, caption.size() + 1), caption + " ") << caption;
  }
  for (std::size_t i = 0; i < form.N4.Items.size(); ++i) {
    const std::string& caption = form.N4.Items[i]->Caption;
    const PictureText text = DescribePicture(kTetrahedron, -1, static_cast<int>(i));
    // The comma ends the number, so caption 1 would not match a text that says 10.
    EXPECT_NE(text.description.find("материал " + caption + ","), std::string::npos) << caption;
  }
}

using PictureAnnotationTest = MainWindowFixture;

TEST_F(PictureAnnotationTest, StartUpAndEveryCommandUpdateWhatTheClientAreaSays) {
  fake::ClientAnnotation a = fake::AnnotationOf(*window);
  EXPECT_EQ(a.role, ROLE_SYSTEM_GRAPHIC);
  EXPECT_EQ(a.name, "Тетраэдр");
  EXPECT_EQ(a.description, "Красный тетраэдр, материал по умолчанию, вращается");

  struct Step {
    TMenuItem TfrmGL::*item;
    const char* name;
    const char* description;
  };
  // The steps build on each other: each command changes one part of the sentence and must keep the
  // parts chosen before. The fourth changes only the colour, so the icosahedron and material 4
  // stay.
  const Step steps[] = {
      {&TfrmGL::N13, "Тетраэдр", "Зеленый тетраэдр, материал по умолчанию, вращается"},
      {&TfrmGL::N9, "Икосаэдр", "Зеленый икосаэдр, материал по умолчанию, вращается"},
      {&TfrmGL::N41, "Икосаэдр", "Зеленый икосаэдр, материал 4, вращается"},
      {&TfrmGL::N16, "Икосаэдр", "Фиолетовый икосаэдр, материал 4, вращается"},
      {&TfrmGL::N6, "Гексаэдр", "Фиолетовый гексаэдр, материал 4, вращается"},
      {&TfrmGL::N71, "Гексаэдр", "Фиолетовый гексаэдр, материал 7, вращается"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.description);
    (window.get()->*s.item).Click();
    // a is a copy taken earlier, so it has to be fetched again after each click.
    a = fake::AnnotationOf(*window);
    EXPECT_EQ(a.name, s.name);
    EXPECT_EQ(a.description, s.description);
    EXPECT_EQ(a.role, ROLE_SYSTEM_GRAPHIC);
  }
}

}  // namespace
