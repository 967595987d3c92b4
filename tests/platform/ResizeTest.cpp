// When a form hears of a resize (TApplication::FormResized, shared by the toolkit layers): the
// toolkit reports every resize and every paint, the form's OnResize runs only when its client
// size changed since it last ran, and at the first report.
#include "FakePlatform.h"

#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class Sized : public TForm {
public:
  Sized() {
    OnResize = [this](TObject* /*Sender*/) {
      heard += std::to_string(ClientWidth()) + "x" + std::to_string(ClientHeight()) + ";";
    };
  }
  std::string heard;
};

struct ResizeCase {
  const char* name;
  std::vector<std::pair<int, int>> reports;  // the client size at each report
  std::string heard;
};

class Resize : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, OnlyWhenTheClientSizeChanged) {
  fake::Reset();
  TApplication application;
  Sized* form = nullptr;
  application.CreateForm(form);
  for (const auto& [width, height] : GetParam().reports) {
    fake::SetClientSize(*form, width, height);
    application.FormResized(*form);
  }
  EXPECT_EQ(form->heard, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Resize,
    testing::Values(
        // The first report always reaches the form: it has seen no size yet.
        ResizeCase{"First", {{294, 183}}, "294x183;"},
        // Paints at an unchanged size say nothing more.
        ResizeCase{"PaintsAtTheSameSize", {{294, 183}, {294, 183}, {294, 183}}, "294x183;"},
        // One side changing is a change; so is going back to an earlier size.
        ResizeCase{"WidthOnly", {{294, 183}, {500, 183}}, "294x183;500x183;"},
        ResizeCase{"HeightOnly", {{294, 183}, {294, 400}}, "294x183;294x400;"},
        ResizeCase{"BackAgain", {{294, 183}, {500, 400}, {294, 183}}, "294x183;500x400;294x183;"},
        // A client area of nothing (a minimised window) is a size like any other.
        ResizeCase{"Empty", {{0, 0}, {0, 0}, {294, 183}}, "0x0;294x183;"}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

// Each form keeps its own last size.
TEST(ResizeForms, EachFormItsOwn) {
  fake::Reset();
  TApplication application;
  Sized* first = nullptr;
  Sized* second = nullptr;
  application.CreateForm(first);
  application.CreateForm(second);
  application.FormResized(*first);
  application.FormResized(*second);
  application.FormResized(*first);
  EXPECT_EQ(first->heard, "294x183;");
  EXPECT_EQ(second->heard, "294x183;");
}

}  // namespace
