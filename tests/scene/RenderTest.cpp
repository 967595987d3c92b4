// The main window's rendering: the lighting set-up, the projection on resize, one frame per
// solid code, and the octahedron the scene draws itself.
#include "ExpectedCalls.h"
#include "MainWindowFixture.h"
#include "Primitives.h"

#include <GL/gl.h>

#include <functional>
#include <optional>

namespace {

using RenderTest = MainWindowFixture;

// The codes themselves, which every other test names.
TEST(SolidCodes, AreElevenToFifteenInTheMenusOrder) {
  // The numbers are spelled out because the other tests use the names: after a renumbering, both
  // sides of their comparisons would move together and still agree.
  EXPECT_EQ(kTetrahedron, 11);
  EXPECT_EQ(kHexahedron, 12);
  EXPECT_EQ(kOctahedron, 13);
  EXPECT_EQ(kDodecahedron, 14);
  EXPECT_EQ(kIcosahedron, 15);
}

TEST_F(RenderTest, SetupLightingMakesTheDesignedCallsInOrder) {
  window->SetupLighting();
  EXPECT_EQ(calllog::Take(), SetupLightingCalls());
}

// An empty scale means that no glScalef is expected, and an empty draw that no model is. The mode
// is a double because recorded arguments are doubles.
struct FrameCase {
  SolidKind kind;
  std::optional<float> scale;
  std::function<void(TfrmGL&)> draw;  // the entry point the frame must use for the model
  double mode;
  std::size_t faces;
};

// GoogleTest accepts only letters, digits and underscores in these names, so a minus sign is
// spelled out: -1 becomes "minus1" and 10 becomes "kind10".
std::string kindName(const testing::TestParamInfo<FrameCase>& info) {
  const SolidKind k = info.param.kind;
  return k < 0 ? "minus" + std::to_string(-k) : "kind" + std::to_string(k);
}

class FrameTest : public MainWindowFixture, public testing::WithParamInterface<FrameCase> {};

// The last four rows include 10 and 16, the codes just outside the valid range. Their mode of 0 is
// not compared, since they have no primitives to loop over.
const FrameCase kFrames[] = {
    {kTetrahedron, 2.0F, [](TfrmGL&) { DrawSolidTetrahedron(); }, GL_TRIANGLES, 4},
    {kHexahedron, std::nullopt, [](TfrmGL&) { DrawSolidCube(2.0); }, GL_QUADS, 6},
    {kOctahedron, 1.8F, [](TfrmGL& w) { w.DrawOctahedron(); }, GL_TRIANGLES, 8},
    {kDodecahedron, std::nullopt, [](TfrmGL&) { DrawSolidDodecahedron(); }, GL_TRIANGLE_FAN, 12},
    {kIcosahedron, 1.8F, [](TfrmGL&) { DrawSolidIcosahedron(); }, GL_TRIANGLES, 20},
    // Codes of no solid draw no model.
    {0, std::nullopt, nullptr, 0, 0},
    {kTetrahedron - 1, std::nullopt, nullptr, 0, 0},
    {kIcosahedron + 1, std::nullopt, nullptr, 0, 0},
    {-1, std::nullopt, nullptr, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Scene, FrameTest, testing::ValuesIn(kFrames), kindName);

TEST_P(FrameTest, DrawsTheChosenSolidInTheTurnedPoseAndSwaps) {
  const FrameCase& c = GetParam();
  std::vector<Call> model;
  // The expected model is recorded by calling the entry point directly, before the paint. Take()
  // also empties the log, so these calls don't mix with the frame's. Calling an empty
  // std::function would throw, hence the test.
  if (c.draw) {
    c.draw(*window);
    model = calllog::Take();
  }

  window->solidKind = c.kind;
  // Both angles are exact in binary, so they equal the double literals in the expected glRotatef
  // calls.
  window->angleX = 12.5F;
  window->angleY = 33.25F;
  window->OnPaint(window.get());
  const std::vector<Call> frame = calllog::Take();

  // OpenGL applies the transform issued last to the vertices first: the model is scaled, turned
  // about x, then about y, and finally moved 5 units away. Swapping the two rotations would give
  // another pose.
  std::vector<Call> expected{
      {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}},
      {"glLoadIdentity", {}},
      {"glTranslatef", {0, 0, -5}},
      {"glRotatef", {33.25, 0, 1, 0}},
      {"glRotatef", {12.5, 1, 0, 0}},
  };
  if (c.scale) {
    expected.push_back({"glScalef", {*c.scale, *c.scale, *c.scale}});
  }
  expected.insert(expected.end(), model.begin(), model.end());
  expected.push_back({"SwapBuffers", {dc()}});
  EXPECT_EQ(frame, expected);

  // The model part on its own: the right primitives, as many as the solid has faces.
  const auto prims = ParsePrimitives(model);
  // For a code of no solid the model is empty and the expected count is 0.
  EXPECT_EQ(prims.size(), c.faces);
  for (const Primitive& p : prims) {
    EXPECT_EQ(p.mode, c.mode);
  }
}

TEST_F(RenderTest, FrameTurnsByTheAnglesReadAtPaintTime) {
  // The pair with 360.05 shows that painting passes the stored angle on as it is; wrapping belongs
  // to the tick.
  const std::pair<float, float> poses[] = {{0, 0}, {90, 0}, {0, 90}, {359.9F, 0.1F}, {360.05F, 7}};
  for (const auto& [x, y] : poses) {
    SCOPED_TRACE(testing::Message() << "angleX " << x << " angleY " << y);
    window->angleX = x;
    window->angleY = y;
    window->OnPaint(window.get());
    const std::vector<Call> expected{{"glRotatef", {y, 0, 1, 0}}, {"glRotatef", {x, 1, 0, 0}}};
    EXPECT_EQ(calllog::Only(calllog::Take(), {"glRotatef"}), expected);
  }
}

struct Size {
  int width;
  int height;
};

TEST_F(RenderTest, ResizeSetsViewportAndPerspectiveThenRequestsRepaint) {
  // No height here is zero, because the expected aspect divides by it. The sizes give aspects of
  // 2, about 1.61, about 0.62, 1 and 0. Without the cast, 294 / 183 would be integer division and
  // yield 1.
  const Size sizes[] = {{400, 200}, {294, 183}, {183, 294}, {1, 1}, {0, 100}};
  for (const Size s : sizes) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    fake::SetClientSize(*window, s.width, s.height);
    window->OnResize(window.get());
    // gluPerspective multiplies the current matrix, so the identity must be loaded first or each
    // resize would build on the last. The mode returns to GL_MODELVIEW because a frame's own
    // glLoadIdentity acts on whichever matrix is current.
    const std::vector<Call> expected{
        {"glViewport", {0, 0, double(s.width), double(s.height)}},
        {"glMatrixMode", {GL_PROJECTION}},
        {"glLoadIdentity", {}},
        {"gluPerspective", {60, double(s.width) / s.height, 1, 15}},
        {"glMatrixMode", {GL_MODELVIEW}},
        RepaintRequest(hwnd()),
    };
    EXPECT_EQ(calllog::Take(), expected);
  }
}

TEST_F(RenderTest, ZeroHeightKeepsTheProjectionUntilTheNextRealSize) {
  fake::SetClientSize(*window, 300, 0);
  window->OnResize(window.get());
  // With height 0 there is no aspect to compute, so no matrix call is expected between the
  // viewport and the repaint request. The next size, 300 by 150, brings the perspective back with
  // aspect 2.
  const std::vector<Call> minimised{{"glViewport", {0, 0, 300, 0}}, RepaintRequest(hwnd())};
  EXPECT_EQ(calllog::Take(), minimised);

  fake::SetClientSize(*window, 300, 150);
  window->OnResize(window.get());
  const std::vector<Call> restored{{"gluPerspective", {60, 2, 1, 15}}};
  EXPECT_EQ(calllog::Only(calllog::Take(), {"gluPerspective"}), restored);
}

TEST_F(RenderTest, OctahedronIsEightFixedTrianglesWithLongNormals) {
  // Each normal has length 0.705 times the square root of 3, about 1.22, so it is longer than a
  // unit vector.
  const double n = 0.705F;
  struct Row {
    Vec3d normal;
    std::vector<Vec3d> corners;
  };
  // One row per octant: the signs of a normal match the axes its corners lie on. The corners run
  // counter-clockwise seen from outside; in the first row the edges (1, 0, -1) and (0, 1, -1) have
  // the cross product (1, 1, 1).
  const Row rows[] = {
      {{n, n, n}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
      {{-n, n, n}, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
      {{-n, -n, n}, {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}},
      {{n, -n, n}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}},
      {{n, n, -n}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
      {{-n, n, -n}, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
      {{-n, -n, -n}, {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}},
      {{n, -n, -n}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}},
  };
  window->DrawOctahedron();
  const std::vector<Call> calls = calllog::Take();
  EXPECT_TRUE(calllog::Only(calls, {"glNormal3fv", "glVertex3fv"}).empty())
      << "the octahedron passes its values directly";
  const auto prims = ParsePrimitives(calls);
  // Asserted, not just expected, because the loop indexes eight primitives.
  ASSERT_EQ(prims.size(), 8U);
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i + 1);
    EXPECT_EQ(prims[i].mode, GL_TRIANGLES);
    EXPECT_EQ(prims[i].normals, std::vector<Vec3d>{rows[i].normal});
    EXPECT_EQ(prims[i].vertices, rows[i].corners);
  }
}

}  // namespace
