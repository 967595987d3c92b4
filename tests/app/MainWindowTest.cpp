// The main window's life: its design, the creation handler's context set-up and initial scene,
// the destruction handler's release order, and the Escape key.
#include "ExpectedCalls.h"
#include "MainWindowFixture.h"

#include <string>

namespace {

// Handle numbering of the fake platform: the first window is 1, its DC 101, its context 201.
constexpr double kHwnd = 1;
constexpr double kDc = 101;
constexpr double kRc = 201;
constexpr double kChosenFormat = 7;  // what the fake's ChoosePixelFormat returns

TEST(MainWindowDesign, HasTheDesignedCaptionSizePlaceAndColours) {
  const TfrmGL form;
  EXPECT_EQ(form.Caption, "Платоновы тела");
  EXPECT_EQ(form.Width, 310);
  EXPECT_EQ(form.Height, 241);
  EXPECT_EQ(form.Left, 240);
  EXPECT_EQ(form.Top, 124);
  EXPECT_EQ(form.Position, TPosition::poScreenCenter);
  EXPECT_EQ(form.Color, clPurple);
  EXPECT_EQ(form.BorderIcons, biSystemMenu | biMinimize | biMaximize);
  EXPECT_EQ(form.Menu, &form.MainMenu1);
  EXPECT_EQ(form.Font.Name, "MS Sans Serif");
  EXPECT_EQ(form.Font.Height, -11);
  EXPECT_EQ(form.Font.Charset, DEFAULT_CHARSET);
  EXPECT_TRUE(form.OnCreate && form.OnDestroy && form.OnKeyDown && form.OnPaint && form.OnResize);
}

TEST(MainWindowCreate, BindsContextSetsUpSceneAndStartsClockLast) {
  fake::Reset();
  TfrmGL form;
  frmGL = &form;
  form.angleX = 7;
  form.angleY = 8;
  form.OnCreate(&form);

  std::vector<Call> expected{
      {"GetDC", {kHwnd}},
      {"ChoosePixelFormat", {kDc, 0x25, 1}},  // 1: every other descriptor byte is zero
      {"SetPixelFormat", {kDc, kChosenFormat, 0x25}},
      {"wglCreateContext", {kDc}},
      {"wglMakeCurrent", {kDc, kRc}},
      {"glClearColor", {0.5, 0.5, 0.75, 1}},
  };
  const auto lighting = SetupLightingCalls();
  expected.insert(expected.end(), lighting.begin(), lighting.end());
  expected.push_back({"glColor3f", {1, 0, 0}});
  expected.push_back({"timeSetEvent", {10, 0, 1, 0, TIME_PERIODIC}});

  std::vector<Call> calls = calllog::Take();
  std::erase_if(calls, [](const Call& c) { return c.name == "CreateWindow"; });
  EXPECT_EQ(calls, expected);

  EXPECT_EQ(form.solidKind, 11);
  EXPECT_EQ(form.angleX, 0);
  EXPECT_EQ(form.angleY, 0);
  EXPECT_EQ(fake::IdOf(form.hDC), kDc);
  EXPECT_EQ(fake::IdOf(form.hRC), kRc);
  const fake::TimerState timer = fake::LastTimer();
  EXPECT_EQ(timer.callback, &AnimationTick);
  EXPECT_EQ(form.timerId, timer.id);

  // The clock's ticks reach this window through the global reference.
  fake::FireTimer();
  EXPECT_FLOAT_EQ(form.angleX, 0.1F);
  EXPECT_FLOAT_EQ(form.angleY, 0.1F);
  EXPECT_EQ(calllog::Take(), std::vector<Call>{RepaintRequest(kHwnd)});
  frmGL = nullptr;
}

using MainWindowDestroy = MainWindowFixture;

TEST_F(MainWindowDestroy, ReleasesRenderingContextThenDcThenStopsClock) {
  const UINT timer = fake::LastTimer().id;
  ASSERT_TRUE(fake::LastTimer().running);
  window->OnDestroy(window.get());
  const std::vector<Call> expected{
      {"wglMakeCurrent", {0, 0}},
      {"wglDeleteContext", {kRc}},
      {"ReleaseDC", {kHwnd, kDc}},
      {"timeKillEvent", {double(timer)}},
  };
  EXPECT_EQ(calllog::Take(), expected);
  EXPECT_FALSE(fake::LastTimer().running);
}

struct KeyCase {
  WORD key;
  TShiftState shift;
  bool closes;
};

// Case names such as ShiftCtrlAltEscape, CtrlKeyQ or Code283: the modifiers, then the key.
std::string keyCaseName(const testing::TestParamInfo<KeyCase>& info) {
  const KeyCase& c = info.param;
  std::string name;
  if ((c.shift & ssShift) != 0) {
    name += "Shift";
  }
  if ((c.shift & ssCtrl) != 0) {
    name += "Ctrl";
  }
  if ((c.shift & ssAlt) != 0) {
    name += "Alt";
  }
  switch (c.key) {
  case VK_ESCAPE: return name + "Escape";
  case 13: return name + "Return";
  case 32: return name + "Space";
  case 37: return name + "Left";
  case 38: return name + "Up";
  case 39: return name + "Right";
  case 40: return name + "Down";
  case 112: return name + "F1";
  default: break;
  }
  if ((c.key >= 'A' && c.key <= 'Z') || (c.key >= '0' && c.key <= '9')) {
    return name + "Key" + static_cast<char>(c.key);
  }
  return name + "Code" + std::to_string(c.key);
}

class KeyTest : public MainWindowFixture, public testing::WithParamInterface<KeyCase> {};

const KeyCase kKeys[] = {
    {27, 0, true},
    {27, ssShift, true},
    {27, ssCtrl, true},
    {27, ssAlt, true},
    {27, ssShift | ssCtrl | ssAlt, true},
    {37, 0, false},
    {38, ssShift, false},
    {39, ssCtrl, false},
    {40, 0, false},
    {'A', 0, false},
    {'Q', ssCtrl, false},
    {'0', 0, false},
    {'7', ssAlt, false},
    {13, 0, false},
    {32, 0, false},
    {112, 0, false},
    {26, 0, false},
    {28, 0, false},
    {27 + 256, 0, false},
};

INSTANTIATE_TEST_SUITE_P(App, KeyTest, testing::ValuesIn(kKeys), keyCaseName);

TEST_P(KeyTest, OnlyEscapeClosesTheWindowAndTheKeyIsLeftAlone) {
  const KeyCase& c = GetParam();
  window->solidKind = 13;
  window->angleX = 5;
  window->angleY = 6;
  WORD key = c.key;
  window->OnKeyDown(window.get(), key, c.shift);
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(fake::WasClosed(*window), c.closes);
  EXPECT_EQ(window->solidKind, 13);
  EXPECT_EQ(window->angleX, 5);
  EXPECT_EQ(window->angleY, 6);
  const auto calls = calllog::Take();
  if (!c.closes) {
    EXPECT_TRUE(calls.empty()) << calls.front();
  }
}

}  // namespace
