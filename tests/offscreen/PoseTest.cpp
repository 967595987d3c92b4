// The turning order of a frame: the program's picture of the tetrahedron against pictures drawn
// from explicitly built matrices for the intended pose and for the mistaken ones.
#include "OffscreenScene.h"
#include "shapes/Shapes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Column-major, as glLoadMatrixf takes it.
using Mat4 = std::array<float, 16>;

Mat4 multiply(const Mat4& a, const Mat4& b) {
  Mat4 out{};
  for (std::size_t col = 0; col < 4; ++col) {
    for (std::size_t row = 0; row < 4; ++row) {
      float sum = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        sum += a[k * 4 + row] * b[col * 4 + k];
      }
      out[col * 4 + row] = sum;
    }
  }
  return out;
}

// A matrix from the images of the three model axes and of the origin.
Mat4 fromAxes(const std::array<float, 3>& x, const std::array<float, 3>& y,
              const std::array<float, 3>& z, const std::array<float, 3>& origin = {0, 0, 0}) {
  return {x[0], x[1], x[2], 0, y[0],      y[1],      y[2],      0,
          z[0], z[1], z[2], 0, origin[0], origin[1], origin[2], 1};
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The turn about x by a positive angle carries +y towards +z (towards the viewer).
Mat4 turnAboutX(double degrees) {
  const auto c = static_cast<float>(std::cos(radians(degrees)));
  const auto s = static_cast<float>(std::sin(radians(degrees)));
  return fromAxes({1, 0, 0}, {0, c, s}, {0, -s, c});
}

// The turn about y by a positive angle carries +x towards -z (away from the viewer).
Mat4 turnAboutY(double degrees) {
  const auto c = static_cast<float>(std::cos(radians(degrees)));
  const auto s = static_cast<float>(std::sin(radians(degrees)));
  return fromAxes({c, 0, -s}, {0, 1, 0}, {s, 0, c});
}

// Five units in front of the eye, scaled by 2 as the tetrahedron is drawn.
const Mat4 kPlaced = fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -5});
const Mat4 kScale2 = fromAxes({2, 0, 0}, {0, 2, 0}, {0, 0, 2});

// The tetrahedron drawn with a given model-to-eye matrix under the window's own projection and
// lighting, in the same context.
Image drawTetrahedronWith(OffscreenScene& scene, const Mat4& modelToEye) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(modelToEye.data());
  DrawSolidTetrahedron();
  return scene.read();
}

struct PoseCase {
  float angleX;
  float angleY;
  // Whether the pose tells every mistaken turn from the intended one. At 90 degrees the
  // tetrahedron's symmetry makes the opposite sense look the same.
  bool telling;
};

constexpr PoseCase kPoses[] = {
    {90, 0, false},  {0, 90, false}, {30, 0, true},  {0, 30, false},   {320, 0, true},
    {0, 320, false}, {30, 50, true}, {50, 30, true}, {200, 110, true},
};

// Mismatching pixels allowed between two renderings of the same pose: rounding of the two
// matrices may move an edge pixel or so.
constexpr int kSamePose = 20;
// A different pose changes far more than that.
constexpr int kOtherPose = 300;

// The model turns about its own x axis first, then about the y axis: eye = T * Ry * Rx * S * p.
// Face-on, +y then points at the viewer for angleX = 90 and +x away for angleY = 90.
TEST(TurningOrder, FrameMatchesTurnAboutXThenAboutY) {
  OffscreenScene scene(200, 200);
  for (const PoseCase& pose : kPoses) {
    SCOPED_TRACE(::testing::Message() << "angleX " << pose.angleX << " angleY " << pose.angleY);
    const Image frame = scene.paint(kTetrahedron, pose.angleX, pose.angleY);
    ASSERT_GT(modelPixels(frame).count, 1000);

    const Mat4 ry = turnAboutY(pose.angleY);
    const Mat4 rx = turnAboutX(pose.angleX);
    const Image intended =
        drawTetrahedronWith(scene, multiply(kPlaced, multiply(ry, multiply(rx, kScale2))));
    EXPECT_LE(countDifferentPixels(frame, intended), kSamePose);

    const Image xReversed = drawTetrahedronWith(
        scene, multiply(kPlaced, multiply(ry, multiply(turnAboutX(-pose.angleX), kScale2))));
    const Image yReversed = drawTetrahedronWith(
        scene, multiply(kPlaced, multiply(turnAboutY(-pose.angleY), multiply(rx, kScale2))));
    const Image swapped =
        drawTetrahedronWith(scene, multiply(kPlaced, multiply(rx, multiply(ry, kScale2))));
    if (pose.telling) {
      // The pose must tell the mistakes apart for the match above to mean anything.
      EXPECT_GT(countDifferentPixels(intended, xReversed), kOtherPose);
      if (pose.angleY != 0) {
        EXPECT_GT(countDifferentPixels(intended, yReversed), kOtherPose);
        EXPECT_GT(countDifferentPixels(intended, swapped), kOtherPose);
      }
    }
  }
}

// Where a quarter turn puts a model axis, in pixels: the program draws the cube face-on, then a
// small green square is drawn just outside the cube's face on that axis, with the modelview
// matrix the frame drew with (the frame leaves it in place). The square shows at the centre
// only when that face is the one towards the viewer; otherwise the cube's depth hides it.
TEST(TurningOrder, QuarterTurnsPointTheModelAxesTowardsOrAwayFromTheViewer) {
  struct AxisCase {
    float angleX;
    float angleY;
    std::array<float, 3> axis;  // model-space unit axis
    bool towardsViewer;
  };
  constexpr AxisCase kCases[] = {
      {90, 0, {0, 1, 0}, true},  {90, 0, {0, -1, 0}, false}, {90, 0, {0, 0, 1}, false},
      {0, 90, {1, 0, 0}, false}, {0, 90, {-1, 0, 0}, true},  {0, 90, {0, 0, 1}, false},
      {0, 0, {0, 0, 1}, true},   {270, 0, {0, -1, 0}, true}, {0, 270, {1, 0, 0}, true},
  };
  OffscreenScene scene(200, 200);
  for (const AxisCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "angleX " << c.angleX << " angleY " << c.angleY << " axis "
                                      << c.axis[0] << "," << c.axis[1] << "," << c.axis[2]);
    const Image cube = scene.paint(kHexahedron, c.angleX, c.angleY);
    const Rgb cubeCentre = cube.at(100, 100);
    ASSERT_FALSE(isClear(cubeCentre));
    const auto isMarker = [](const Rgb& p) { return p.r == 0 && p.g == 255 && p.b == 0; };
    ASSERT_FALSE(isMarker(cubeCentre));

    // Two directions across the axis, and the square's corners 1.02 out along it.
    const std::array<float, 3> u =
        c.axis[0] != 0 ? std::array<float, 3>{0, 1, 0} : std::array<float, 3>{1, 0, 0};
    const std::array<float, 3> v{c.axis[1] * u[2] - c.axis[2] * u[1],
                                 c.axis[2] * u[0] - c.axis[0] * u[2],
                                 c.axis[0] * u[1] - c.axis[1] * u[0]};
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glColor3f(0, 1, 0);
    glBegin(GL_QUADS);
    for (const auto& [su, sv] : {std::pair{-1.0F, -1.0F}, std::pair{1.0F, -1.0F},
                                 std::pair{1.0F, 1.0F}, std::pair{-1.0F, 1.0F}}) {
      glVertex3f(1.02F * c.axis[0] + 0.4F * (su * u[0] + sv * v[0]),
                 1.02F * c.axis[1] + 0.4F * (su * u[1] + sv * v[1]),
                 1.02F * c.axis[2] + 0.4F * (su * u[2] + sv * v[2]));
    }
    glEnd();
    glPopAttrib();
    const Rgb centre = scene.read().at(100, 100);
    EXPECT_EQ(isMarker(centre), c.towardsViewer)
        << "centre " << centre.r << "," << centre.g << "," << centre.b;
  }
}

}  // namespace
