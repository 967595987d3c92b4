// Start-up and shut-down through the program's entry on the fake platform: creation order,
// the main form's run, and the destruction order afterwards.
#include "CallLog.h"
#include "ExpectedCalls.h"
#include "FakePlatform.h"
#include "app/Program.h"
#include "app/Unit1.h"
#include "app/Unit2.h"

#include <gtest/gtest.h>

namespace {

TEST(Program, StartsRunsAndShutsDownInOrder) {
  fake::Reset();
  frmGL = nullptr;
  Form2 = nullptr;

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
    const double which = form == mainForm ? 1 : form == about ? 2 : -1;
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
    EXPECT_TRUE(frmGL->Visible());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_FALSE(fake::WasClosed(*Form2));
    EXPECT_EQ(frmGL->solidKind, 11);
    fake::FireTimer();  // one tick while the loop runs
    EXPECT_FLOAT_EQ(frmGL->angleX, 0.1F);
  });

  EXPECT_EQ(PlatonicMain(), 0);
  calllog::SetObserver(nullptr);
  ASSERT_TRUE(loopRan);
  EXPECT_EQ(mainSeenByCreate, mainForm) << "frmGL must be set before its creation handler runs";

  std::vector<Call> expected{
      {"Application.Initialize", {}},
      {"CreateWindow", {1}},
      {"GetDC", {1}},
      {"ChoosePixelFormat", {101, 0x25, 1}},
      {"SetPixelFormat", {101, 7, 0x25}},
      {"wglCreateContext", {101}},
      {"wglMakeCurrent", {101, 201}},
      {"glClearColor", {0.5, 0.5, 0.75, 1}},
  };
  const auto lighting = SetupLightingCalls();
  expected.insert(expected.end(), lighting.begin(), lighting.end());
  const std::vector<Call> rest{
      {"glColor3f", {1, 0, 0}},
      {"timeSetEvent", {10, 0, 1, 0, 1}},
      {"Show", {1}},
      {"Application.Run", {}},
      RepaintRequest(1),
      // The loop has ended: both forms hidden (see "destroyed"), the About window goes first.
      {"destroyed", {2, 0}},
      {"wglMakeCurrent", {0, 0}},
      {"wglDeleteContext", {201}},
      {"ReleaseDC", {1, 101}},
      {"timeKillEvent", {42}},
      {"destroyed", {1, 0}},
      {"Application.Finalize", {}},
  };
  expected.insert(expected.end(), rest.begin(), rest.end());

  std::vector<Call> calls = calllog::Take();
  // Hiding is checked through the visibility at destruction; the About window never had a
  // native window, so its hide carries no handle worth comparing.
  const auto hides = calllog::Only(calls, {"Hide"});
  EXPECT_EQ(hides.size(), 2U);
  std::erase_if(calls, [](const Call& c) { return c.name == "Hide"; });
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(fake::LastTimer().running);

  fake::Reset();
  frmGL = nullptr;
  Form2 = nullptr;
}

}  // namespace
