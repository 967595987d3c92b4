// The fourteen colour and material commands: the exact GL call each makes, then a repaint
// request, whether run as a handler or chosen from the menu.
#include "ExpectedCalls.h"
#include "MainWindowFixture.h"

#include <GL/gl.h>

namespace {

using Rgba = std::array<double, 4>;
const Rgba kBlack{0, 0, 0, 1};
const Rgba kWhiteOpaque{1, 1, 1, 1};
// Values are written as float literals: the program passes single-precision constants.
const Rgba kGrey{0.7F, 0.7F, 0.7F, 1};
const Rgba kYellowish{0.8F, 0.8F, 0.2F, 1};
const Rgba kBluish{0.1F, 0.5F, 0.8F, 1};
const Rgba kGlow{0.3F, 0.2F, 0.2F, 0};

// The floats widen to double in the argument list, so 0.8F is expected as about 0.80000001, not as
// the double 0.8.
std::vector<Call> colour(float r, float g, float b) { return {{"glColor3f", {r, g, b}}}; }

// Braces refuse to narrow a variable GLenum to double, hence the cast on pname; GL_FRONT is a
// constant and needs none.
Call material(GLenum pname, const Rgba& v) {
  return {"glMaterialfv", {GL_FRONT, double(pname), v[0], v[1], v[2], v[3]}};
}

std::vector<Call> material(const Rgba& ambient, const Rgba& diffuse, const Rgba& specular,
                           double shininess, const Rgba& emission) {
  // The order counts, since the tests compare whole call lists. Shininess is a single number, so
  // its call has three arguments where the colours have six.
  return {material(GL_AMBIENT, ambient),
          material(GL_DIFFUSE, diffuse),
          material(GL_SPECULAR, specular),
          {"glMaterialfv", {GL_FRONT, GL_SHININESS, shininess}},
          material(GL_EMISSION, emission)};
}

// Member pointers let one static table serve whichever window a test creates. The handler and item
// of a row must belong to the same command. The repaint request is left out of calls because it
// needs the window's handle, known only inside a test.
struct Preset {
  const char* name;
  void (TfrmGL::*handler)(TObject*);
  TMenuItem TfrmGL::*item;
  std::vector<Call> calls;
};

// Some rows differ in few values: N17 and N41 only in emission, N17 and N21 in ambient and
// shininess.
const Preset kPresets[] = {
    {"N10", &TfrmGL::N10Click, &TfrmGL::N10, colour(0.8F, 0, 0)},
    {"N11", &TfrmGL::N11Click, &TfrmGL::N11, colour(0.8F, 0.5F, 0)},
    {"N12", &TfrmGL::N12Click, &TfrmGL::N12, colour(0.8F, 0.8F, 0)},
    {"N13", &TfrmGL::N13Click, &TfrmGL::N13, colour(0, 0.8F, 0)},
    {"N14", &TfrmGL::N14Click, &TfrmGL::N14, colour(0, 0.8F, 0.8F)},
    {"N15", &TfrmGL::N15Click, &TfrmGL::N15, colour(0, 0, 0.8F)},
    {"N16", &TfrmGL::N16Click, &TfrmGL::N16, colour(0.8F, 0, 0.8F)},
    {"N17", &TfrmGL::N17Click, &TfrmGL::N17, material(kGrey, kBluish, kWhiteOpaque, 100, kBlack)},
    {"N21", &TfrmGL::N21Click, &TfrmGL::N21, material(kBlack, kBluish, kWhiteOpaque, 5, kBlack)},
    {"N31", &TfrmGL::N31Click, &TfrmGL::N31, material(kBlack, kBlack, kWhiteOpaque, 100, kBlack)},
    {"N41", &TfrmGL::N41Click, &TfrmGL::N41, material(kGrey, kBluish, kWhiteOpaque, 100, kGlow)},
    {"N51", &TfrmGL::N51Click, &TfrmGL::N51,
     material(kYellowish, kBlack, kWhiteOpaque, 100, kGlow)},
    {"N61", &TfrmGL::N61Click, &TfrmGL::N61, material(kYellowish, kBlack, kBlack, 100, kBlack)},
    {"N71", &TfrmGL::N71Click, &TfrmGL::N71, material(kBlack, kBlack, kBlack, 0, kBlack)},
};

// The fixture already brings in testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class PresetTest : public MainWindowFixture, public testing::WithParamInterface<Preset> {};

INSTANTIATE_TEST_SUITE_P(Scene, PresetTest, testing::ValuesIn(kPresets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PresetTest, HandlerMakesItsCallsThenRequestsRepaint) {
  std::vector<Call> expected = GetParam().calls;
  expected.push_back(RepaintRequest(hwnd()));
  calllog::Clear();
  (window.get()->*GetParam().handler)(window.get());
  EXPECT_EQ(calllog::Take(), expected);
}

TEST_P(PresetTest, MenuItemRunsThePresetAndKeepsTheScene) {
  std::vector<Call> expected = GetParam().calls;
  expected.push_back(RepaintRequest(hwnd()));
  // Three different non-zero values, so a handler that reset or mixed up the scene's state would
  // show. All are exact in single precision, which allows EXPECT_EQ below.
  window->solidKind = 14;
  window->angleX = 12;
  window->angleY = 34;
  calllog::Clear();
  (window.get()->*GetParam().item).Click();
  EXPECT_EQ(calllog::Take(), expected);
  EXPECT_EQ(window->solidKind, 14);
  EXPECT_EQ(window->angleX, 12);
  EXPECT_EQ(window->angleY, 34);
}

}  // namespace
