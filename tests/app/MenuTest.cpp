// The main menu: its captions and structure, the solid commands and the About command.
#include "ExpectedCalls.h"
#include "MainWindowFixture.h"
#include "app/Unit2.h"

#include <string>

namespace {

// Compares the main menu with its designed captions and clicks its solid and About items. This
// helper flattens one menu level into its captions, so a single comparison covers text, order and
// count. The click tests work on the fixture's window and take the call log after each click, so
// each check sees the calls of that click only.
std::vector<std::string> captions(const std::vector<TMenuItem*>& items) {
  std::vector<std::string> result;
  result.reserve(items.size());
  for (const TMenuItem* item : items) {
    result.push_back(item->Caption);
  }
  return result;
}

TEST(MenuDesign, BarAndSubmenusCarryTheDesignedCaptionsInOrder) {
  const TfrmGL form;
  const auto& bar = form.MainMenu1.Items;
  EXPECT_EQ(captions(bar),
            (std::vector<std::string>{"Платон", "Цвет", "Материал", "О программе..."}));
  // Stops the test here if the count is wrong, because the code below indexes bar[0] to bar[3].
  ASSERT_EQ(bar.size(), 4U);
  EXPECT_EQ(bar[3], &form.N2);
  EXPECT_TRUE(form.N2.Items.empty()) << "the About item is a command on the bar";
  EXPECT_TRUE(form.N2.OnClick);

  struct Submenu {
    const TMenuItem* owner;
    std::vector<std::string> captions;
  };
  const Submenu submenus[] = {
      {&form.N1, {"Тетраэдр", "Гексаэдр", "Октаэдр", "Додекаэдр", "Икосаэдр"}},
      {&form.N3, {"Красный", "Оранжевый", "Желтый", "Зеленый", "Голубой", "Синий", "Фиолетовый"}},
      {&form.N4, {"1", "2", "3", "4", "5", "6", "7"}},
  };
  // Only the first three entries open submenus; the fourth, the About command, was checked above.
  // Each submenu item must be a leaf with a handler.
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(submenus[i].captions.front());
    EXPECT_EQ(bar[i], submenus[i].owner);
    EXPECT_EQ(captions(submenus[i].owner->Items), submenus[i].captions);
    for (const TMenuItem* item : submenus[i].owner->Items) {
      EXPECT_TRUE(item->Items.empty()) << item->Caption;
      EXPECT_TRUE(item->OnClick) << item->Caption;
    }
  }
}

// Holds a pointer to member, not an item, so the table does not depend on a particular window; the
// click applies it to the fixture's.
struct SolidItem {
  TMenuItem TfrmGL::*item;
  SolidKind kind;
};

using MenuTest = MainWindowFixture;

TEST_F(MenuTest, SolidItemsSetTheSolidRepaintAndKeepThePose) {
  const SolidItem items[] = {{&TfrmGL::N5, kTetrahedron},
                             {&TfrmGL::N6, kHexahedron},
                             {&TfrmGL::N7, kOctahedron},
                             {&TfrmGL::N8, kDodecahedron},
                             {&TfrmGL::N9, kIcosahedron}};
  // Two different non-zero angles, so a reset or a swap of the two would show.
  window->angleX = 12;
  window->angleY = 34;
  for (const SolidItem& s : items) {
    SCOPED_TRACE(testing::Message() << "solid " << s.kind);
    // Starts from some other solid, the icosahedron for the tetrahedron and the tetrahedron for
    // the rest, so the check after the click cannot pass by chance.
    window->solidKind = s.kind == kTetrahedron ? kIcosahedron : kTetrahedron;
    (window.get()->*s.item).Click();
    EXPECT_EQ(window->solidKind, s.kind);
    // The whole log must be this one request, so a second repaint would fail too.
    EXPECT_EQ(calllog::Take(), std::vector<Call>{RepaintRequest(hwnd())});
    // Choosing the solid already shown still repaints.
    (window.get()->*s.item).Click();
    EXPECT_EQ(window->solidKind, s.kind);
    EXPECT_EQ(calllog::Take(), std::vector<Call>{RepaintRequest(hwnd())});
    EXPECT_EQ(window->angleX, 12);
    EXPECT_EQ(window->angleY, 34);
  }
}

TEST_F(MenuTest, AboutItemShowsTheOneAboutWindowWithoutRepaint) {
  TForm2 about;
  Form2 = &about;
  // The second round shows that the command works again after the window was hidden, and on the
  // same window, since the expected id is that of about both times.
  for (int use = 0; use < 2; ++use) {
    SCOPED_TRACE(testing::Message() << "use " << use + 1);
    window->N2.Click();
    EXPECT_TRUE(about.Visible());
    const auto calls = calllog::Take();
    const std::vector<Call> shown{{"Show", {fake::IdOf(about.Handle())}}};
    EXPECT_EQ(calllog::Only(calls, {"Show"}), shown);
    EXPECT_TRUE(calllog::Only(calls, {"InvalidateRect"}).empty());
    about.Hide();
    // Drops whatever hiding the window recorded, so the next round starts with an empty log.
    calllog::Clear();
  }
  EXPECT_FALSE(fake::WasClosed(*window));
}

}  // namespace
