// Start-up and shut-down through the program's entry on the fake platform: creation order,
// the main form's run, and the destruction order afterwards; and the same run when the window,
// its pixel format or its rendering context cannot be had.
#include "CallLog.h"
#include "ExpectedCalls.h"
#include "FakePlatform.h"
#include "ProgramState.h"
#include "app/Program.h"
#include "app/Unit1.h"
#include "app/Unit2.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fake::kMainDc;
using fake::kMainRc;
using fake::kMainWindow;

// The About window is the second form created.
constexpr double kAboutWindow = kMainWindow + 1;

TEST(Program, StartsRunsAndShutsDownInOrder) {
  const ProgramState programState;

  const TForm* mainSeenByCreate = nullptr;
  calllog::SetObserver([&](const Call& c) {
    if (c.name == "GetDC") {
      mainSeenByCreate = frmGL;  // GetDC is the creation handler's first call
    }
  });
  const TForm* mainForm = nullptr;
  const TForm* about = nullptr;
  fake::SetDestroyHook([&](const TForm* form) {
    // Recorded into the log so the order against the destruction handler shows.
    const double which = form == mainForm ? kMainWindow : form == about ? kAboutWindow : -1;
    calllog::Record("destroyed", {which, form->Visible() ? 1.0 : 0.0});
  });
  bool loopRan = false;
  fake::SetLoopBody([&] {
    loopRan = true;
    mainForm = frmGL;
    about = Form2;
    ASSERT_NE(frmGL, nullptr);
    ASSERT_NE(Form2, nullptr);
    EXPECT_EQ(Application.MainForm(), frmGL);
    EXPECT_FALSE(Application.IsDialog(frmGL));
    EXPECT_TRUE(Application.IsDialog(Form2)) << "every form but the main one is its dialog";
    EXPECT_TRUE(frmGL->Visible());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_FALSE(fake::WasClosed(*Form2));
    EXPECT_EQ(frmGL->solidKind, kTetrahedron);
    fake::FireTimer();  // one tick while the loop runs
    EXPECT_FLOAT_EQ(frmGL->angleX, 0.1F);
  });

  EXPECT_EQ(PlatonicMain(), 0);
  calllog::SetObserver(nullptr);
  ASSERT_TRUE(loopRan);
  EXPECT_EQ(mainSeenByCreate, mainForm) << "frmGL must be set before its creation handler runs";

  std::vector<Call> expected{
      {"Application.Initialize", {}},
      {"CreateWindow", {kMainWindow}},
  };
  const auto creation = CreationCalls(kMainWindow, kMainDc, fake::kPixelFormat, kMainRc);
  expected.insert(expected.end(), creation.begin(), creation.end());
  const std::vector<Call> run{
      {"Show", {kMainWindow}},
      {"Application.Run", {}},
      RepaintRequest(kMainWindow),
      // The loop has ended: both forms hidden (see "destroyed"), the About window goes first.
      {"destroyed", {kAboutWindow, 0}},
  };
  expected.insert(expected.end(), run.begin(), run.end());
  const auto destruction = DestructionCalls(kMainWindow, kMainDc, kMainRc, fake::kTimerId);
  expected.insert(expected.end(), destruction.begin(), destruction.end());
  expected.push_back({"destroyed", {kMainWindow, 0}});
  expected.push_back({"Application.Finalize", {}});

  std::vector<Call> calls = calllog::Take();
  // Hiding is checked through the visibility at destruction; the About window never had a
  // native window, so its hide carries no handle worth comparing.
  const auto hides = calllog::Only(calls, {"Hide"});
  EXPECT_EQ(hides.size(), 2U);
  std::erase_if(calls, [](const Call& c) { return c.name == "Hide"; });
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(fake::LastTimer().running);
}

// A platform call that fails, and the handles the program then holds (0 for none).
struct FailureCase {
  const char* name;
  fake::Failures failures;
  double window;
  double dc;
  double format;
  double rc;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PlatformFailureTest : public testing::TestWithParam<FailureCase> {};

const FailureCase kFailures[] = {
    {"NothingFails", {}, kMainWindow, kMainDc, fake::kPixelFormat, kMainRc},
    {"NoWindow", {.window = true}, 0, 0, 0, 0},
    {"NoPixelFormat", {.pixelFormat = true}, kMainWindow, kMainDc, 0, kMainRc},
    {"NoContext", {.context = true}, kMainWindow, kMainDc, fake::kPixelFormat, 0},
    {"ContextNotMadeCurrent",
     {.makeCurrent = true},
     kMainWindow,
     kMainDc,
     fake::kPixelFormat,
     kMainRc},
};

INSTANTIATE_TEST_SUITE_P(Program, PlatformFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing the platform returns is checked: the program makes the same calls with what it got,
// starts its clock, and its window, menu and Escape work as usual (the window shows no picture,
// which is the platform layer's to say). Closing it ends the program, which then releases what
// it holds.
TEST_P(PlatformFailureTest, TheProgramRunsOnAndEndsAsUsual) {
  const ProgramState programState;
  const FailureCase& c = GetParam();
  fake::SetFailures(c.failures);
  bool loopRan = false;
  fake::SetLoopBody([&] {
    loopRan = true;
    ASSERT_NE(frmGL, nullptr);
    ASSERT_NE(Form2, nullptr);
    EXPECT_TRUE(frmGL->Visible());
    fake::FireTimer();
    EXPECT_FLOAT_EQ(frmGL->angleX, 0.1F) << "the clock runs";
    frmGL->N7.Click();
    EXPECT_EQ(frmGL->solidKind, kOctahedron) << "the menu's commands run";
    frmGL->N2.Click();
    EXPECT_TRUE(Form2->Visible()) << "the About window shows";
    WORD key = VK_ESCAPE;
    frmGL->OnKeyDown(frmGL, key, 0);
    EXPECT_TRUE(fake::WasClosed(*frmGL)) << "Escape closes the main window";
  });

  EXPECT_EQ(PlatonicMain(), 0);
  ASSERT_TRUE(loopRan);

  std::vector<Call> expected{{"Application.Initialize", {}}};
  const auto creation = CreationCalls(c.window, c.dc, c.format, c.rc);
  expected.insert(expected.end(), creation.begin(), creation.end());
  expected.push_back({"Application.Run", {}});
  expected.push_back(RepaintRequest(c.window));  // the tick
  expected.push_back(RepaintRequest(c.window));  // the solid command
  const auto destruction = DestructionCalls(c.window, c.dc, c.rc, fake::kTimerId);
  expected.insert(expected.end(), destruction.begin(), destruction.end());
  expected.push_back({"Application.Finalize", {}});

  std::vector<Call> calls = calllog::Take();
  // Windows made, shown, closed and hidden are checked through the forms' state above.
  std::erase_if(calls, [](const Call& call) {
    return call.name == "CreateWindow" || call.name == "Show" || call.name == "Hide" ||
           call.name == "Close";
  });
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(fake::LastTimer().running) << "the clock stopped";
}

}  // namespace
