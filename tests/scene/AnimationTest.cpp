// The animation tick: a tenth of a degree per tick on both angles, the wrap past 360, one
// repaint request, and where the angles stand after many turns.
#include "ExpectedCalls.h"
#include "MainWindowFixture.h"

namespace {

using AnimationTest = MainWindowFixture;

void tick() { AnimationTick(0, 0, 0, 0, 0); }

TEST_F(AnimationTest, AdvancesBothAnglesAndRequestsOneRepaintOnly) {
  window->angleX = 10;
  window->angleY = 200;
  tick();
  EXPECT_FLOAT_EQ(window->angleX, 10.1F);
  EXPECT_FLOAT_EQ(window->angleY, 200.1F);
  EXPECT_EQ(calllog::Take(), std::vector<Call>{RepaintRequest(hwnd())});
}

TEST_F(AnimationTest, WrapsOnlyAValueAbove360) {
  struct Case {
    float start;
    float expected;
    float tolerance;
  };
  const Case cases[] = {
      {0, 0.1F, 0},             // the first step from rest
      {359.95F, 0.05F, 1e-4F},  // 360.05 after the step: wraps
      {359.9F, 360, 0},         // the step lands on exactly 360: kept
      {360, 0.1F, 1e-4F},       // 360 left by the previous tick wraps on this one
      {200, 200.1F, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start);
    window->angleX = c.start;
    window->angleY = c.start;
    tick();
    if (c.tolerance == 0) {
      EXPECT_EQ(window->angleX, c.expected);
      EXPECT_EQ(window->angleY, c.expected);
    } else {
      EXPECT_NEAR(window->angleX, c.expected, c.tolerance);
      EXPECT_NEAR(window->angleY, c.expected, c.tolerance);
    }
    EXPECT_GT(window->angleX, 0.0F);
    EXPECT_LE(window->angleX, 360.0F);
  }
}

// One angle's stored value after `ticks` ticks from 0: each sum formed with the extended step
// and stored as single, reduced by 360 when it exceeds 360.
float simulate(int ticks) {
  float angle = 0;
  for (int n = 0; n < ticks; ++n) {
    const auto sum = static_cast<float>(angle + 0.1L);
    angle = sum > 360 ? sum - 360 : sum;
  }
  return angle;
}

TEST_F(AnimationTest, FirstWrapComesAtTick3600AndLeavesAHundredthOfADegree) {
  for (int n = 0; n < 3599; ++n) {
    tick();
  }
  EXPECT_GT(float(window->angleX), 359.8F) << "no wrap before the sum passes 360";
  EXPECT_LE(float(window->angleX), 360.0F);
  tick();
  EXPECT_GT(float(window->angleX), 0.0F);
  EXPECT_LT(float(window->angleX), 0.1F);
  EXPECT_NEAR(window->angleX, 0.01, 0.005);
  EXPECT_FLOAT_EQ(window->angleX, simulate(3600));
  EXPECT_FLOAT_EQ(window->angleY, simulate(3600));
}

TEST_F(AnimationTest, AnglesAfterTenAndAHundredTurnsOfTicks) {
  // Plain single-precision steps of 0.1 give the same stored values as the extended step.
  float plain = 0;
  int done = 0;
  for (const int ticks : {3600, 36000}) {
    SCOPED_TRACE(testing::Message() << ticks << " ticks");
    for (; done < ticks; ++done) {
      tick();
      plain += 0.1F;
      if (plain > 360) {
        plain -= 360;
      }
      if (done % 1000 == 0) {
        calllog::Clear();
      }
    }
    EXPECT_FLOAT_EQ(window->angleX, simulate(ticks));
    EXPECT_FLOAT_EQ(window->angleY, simulate(ticks));
    EXPECT_EQ(window->angleX, plain);
    EXPECT_GT(float(window->angleX), 0.0F);
    EXPECT_LT(float(window->angleX), 360.0F);
  }
}

}  // namespace
