// The main window's life: its design, the creation handler's context set-up and initial scene,
// the destruction handler's release order, and the Escape key.
#include "ExpectedCalls.h"
#include "MainWindowFixture.h"
#include "ProgramState.h"

#include <string>

namespace {

using fake::kMainDc;
using fake::kMainRc;
using fake::kMainWindow;

// Looks at a form that was only constructed, with no handler run, so these values and the five
// handler bindings must come from construction alone.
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
  const ProgramState programState;
  TfrmGL form;
  frmGL = &form;
  // Values other than zero, so that the zeros expected below prove that the creation handler
  // resets the angles.
  form.angleX = 7;
  form.angleY = 8;
  form.OnCreate(&form);

  std::vector<Call> calls = calllog::Take();
  std::erase_if(calls, [](const Call& c) { return c.name == "CreateWindow"; });
  // Comparing whole vectors fixes the order and number of the calls, so a swapped pair or an extra
  // call fails too.
  EXPECT_EQ(calls, CreationCalls(kMainWindow, kMainDc, fake::kPixelFormat, kMainRc));

  EXPECT_EQ(form.solidKind, kTetrahedron);
  EXPECT_EQ(form.angleX, 0);
  EXPECT_EQ(form.angleY, 0);
  EXPECT_EQ(fake::IdOf(form.hDC), kMainDc);
  EXPECT_EQ(fake::IdOf(form.hRC), kMainRc);
  const fake::TimerState timer = fake::LastTimer();
  EXPECT_EQ(timer.callback, &AnimationTick);
  EXPECT_EQ(form.timerId, timer.id);

  // The clock's ticks reach this window through the global reference.
  fake::FireTimer();
  // One tick from 0 gives 0.1 in both angles. The log was emptied by the earlier Take, so the
  // repaint request must be all that the tick recorded.
  EXPECT_FLOAT_EQ(form.angleX, 0.1F);
  EXPECT_FLOAT_EQ(form.angleY, 0.1F);
  EXPECT_EQ(calllog::Take(), std::vector<Call>{RepaintRequest(kMainWindow)});
}

using MainWindowDestroy = MainWindowFixture;

TEST_F(MainWindowDestroy, ReleasesRenderingContextThenDcThenStopsClock) {
  // The id is read while the timer still runs, and the check after it makes the final "not
  // running" a real change of state.
  const UINT timer = fake::LastTimer().id;
  ASSERT_TRUE(fake::LastTimer().running);
  window->OnDestroy(window.get());
  EXPECT_EQ(calllog::Take(), DestructionCalls(kMainWindow, kMainDc, kMainRc, timer));
  EXPECT_FALSE(fake::LastTimer().running);
}

// The contract's codes are the Win32 ones the handlers compare with.
static_assert(VK_ESCAPE == 27);

struct KeyCase {
  WORD key;
  TShiftState shift;
  bool closes;
};

// Case names such as ShiftCtrlAltEscape, CtrlKeyQ or Code283: the modifiers, then the key.
std::string keyCaseName(const testing::TestParamInfo<KeyCase>& info) {
  // Modifiers are added in a fixed order, whatever the order in the row: '7' with ssAlt becomes
  // AltKey7. The test library needs unique names, so the same key and modifiers must not appear
  // twice in kKeys.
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
  case VK_RETURN: return name + "Return";
  case VK_SPACE: return name + "Space";
  case VK_LEFT: return name + "Left";
  case VK_UP: return name + "Up";
  case VK_RIGHT: return name + "Right";
  case VK_DOWN: return name + "Down";
  case VK_F1: return name + "F1";
  default: break;
  }
  // The virtual-key codes of letters and digits equal their ASCII codes, so the cast gives the
  // printable character.
  if ((c.key >= 'A' && c.key <= 'Z') || (c.key >= '0' && c.key <= '9')) {
    return name + "Key" + static_cast<char>(c.key);
  }
  return name + "Code" + std::to_string(c.key);
}

class KeyTest : public MainWindowFixture, public testing::WithParamInterface<KeyCase> {};

// The last three rows surround the comparison with Escape: 26 and 28 are its neighbours, and 283
// is 27 + 256, which a handler that cut the key to one byte would take for Escape.
const KeyCase kKeys[] = {
    {VK_ESCAPE, 0, true},
    {VK_ESCAPE, ssShift, true},
    {VK_ESCAPE, ssCtrl, true},
    {VK_ESCAPE, ssAlt, true},
    {VK_ESCAPE, ssShift | ssCtrl | ssAlt, true},
    {VK_LEFT, 0, false},
    {VK_UP, ssShift, false},
    {VK_RIGHT, ssCtrl, false},
    {VK_DOWN, 0, false},
    {'A', 0, false},
    {'Q', ssCtrl, false},
    {'0', 0, false},
    {'7', ssAlt, false},
    {VK_RETURN, 0, false},
    {VK_SPACE, 0, false},
    {VK_F1, 0, false},
    {VK_ESCAPE - 1, 0, false},
    {VK_ESCAPE + 1, 0, false},
    {VK_ESCAPE + 256, 0, false},  // Escape's code in the low byte only
};

INSTANTIATE_TEST_SUITE_P(App, KeyTest, testing::ValuesIn(kKeys), keyCaseName);

TEST_P(KeyTest, OnlyEscapeClosesTheWindowAndTheKeyIsLeftAlone) {
  const KeyCase& c = GetParam();
  // A solid and angles that differ from those the creation handler sets, so a key that reset the
  // scene would be noticed.
  window->solidKind = kOctahedron;
  window->angleX = 5;
  window->angleY = 6;
  // The handler can change the key it is given, so it gets a local copy that is compared with the
  // original afterwards.
  WORD key = c.key;
  window->OnKeyDown(window.get(), key, c.shift);
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(fake::WasClosed(*window), c.closes);
  EXPECT_EQ(window->solidKind, kOctahedron);
  EXPECT_EQ(window->angleX, 5);
  EXPECT_EQ(window->angleY, 6);
  const auto calls = calllog::Take();
  if (!c.closes) {
    // calls.front() is evaluated only when the expectation fails, which means that the list has an
    // entry. For a closing key the recorded calls are not checked.
    EXPECT_TRUE(calls.empty()) << calls.front();
  }
}

}  // namespace
