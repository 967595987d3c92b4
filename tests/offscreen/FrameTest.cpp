// Frames drawn by the real scene code on Mesa: the first frame, the five solids' lighting,
// codes that draw nothing, and the projection's aspect.
#include "OffscreenScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

namespace {

constexpr int kSide = 200;

TEST(FirstFrame, ShowsARedTetrahedronLitFromTheViewerOnTheClearColour) {
  OffscreenScene scene(kSide, kSide);
  ASSERT_EQ(scene.form().solidKind, kTetrahedron);
  const Image frame = scene.paint();

  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kSide - 1, 0}, std::pair{0, kSide - 1},
                             std::pair{kSide - 1, kSide - 1}}) {
    const Rgb p = frame.at(x, y);
    EXPECT_NEAR(p.r, 128, 1) << "corner " << x << "," << y;
    EXPECT_NEAR(p.g, 128, 1) << "corner " << x << "," << y;
    EXPECT_NEAR(p.b, 191, 1) << "corner " << x << "," << y;
  }

  // The middle is the model, red: the diffuse colour (1, 0, 0) over a dim grey ambient term.
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const Rgb p = frame.at(kSide / 2 + dx, kSide / 2 + dy);
      EXPECT_GT(p.r, 3 * p.g) << dx << "," << dy;
      EXPECT_GT(p.r, 3 * p.b) << dx << "," << dy;
    }
  }

  // The light shines from the viewer's side, so every face the viewer sees gets diffuse light:
  // the ambient term alone (0.2 * 0.2 of red, about 10) would leave the model nearly black.
  const ModelPixels model = modelPixels(frame);
  ASSERT_GT(model.count, kSide * kSide / 10);
  int unlit = 0;
  for (int y = model.bottom; y <= model.top; ++y) {
    for (int x = model.left; x <= model.right; ++x) {
      const Rgb p = frame.at(x, y);
      if (!isClear(p) && p.r < 50) {
        ++unlit;
      }
    }
  }
  EXPECT_EQ(unlit, 0);
}

struct SolidCase {
  SolidKind kind;
  const char* name;
  bool scaled;
};

constexpr SolidCase kSolids[] = {
    {kTetrahedron, "Tetrahedron", true}, {kHexahedron, "Hexahedron", false},
    {kOctahedron, "Octahedron", true},   {kDodecahedron, "Dodecahedron", false},
    {kIcosahedron, "Icosahedron", true},
};

// The scaled solids' normals are not renormalised, so they reach the lighting shortened by the
// scale: the same colour and material look darker on them than on the cube and dodecahedron.
// One pose can favour a solid that happens to show a face head-on, so each solid's mean red is
// averaged over a grid of poses.
TEST(SolidLighting, UnscaledSolidsAreBrighterThanScaledOnes) {
  OffscreenScene scene(kSide, kSide);
  double dimmestUnscaled = 255;
  double brightestScaled = 0;
  std::string table;
  for (const SolidCase& solid : kSolids) {
    double sum = 0;
    int frames = 0;
    for (int ax = 10; ax < 360; ax += 70) {
      for (int ay = 25; ay < 360; ay += 70) {
        const ModelPixels model =
            modelPixels(scene.paint(solid.kind, static_cast<float>(ax), static_cast<float>(ay)));
        ASSERT_GT(model.count, 1000) << solid.name;
        sum += model.meanR;
        ++frames;
      }
    }
    const double mean = sum / frames;
    table += std::string(solid.name) + " " + std::to_string(mean) + "  ";
    if (solid.scaled) {
      brightestScaled = std::max(brightestScaled, mean);
    } else {
      dimmestUnscaled = std::min(dimmestUnscaled, mean);
    }
  }
  EXPECT_GT(dimmestUnscaled, 1.2 * brightestScaled) << "mean red: " << table;
  std::cout << "mean red over poses: " << table << "\n";
}

// A highlight adds white, so on a red model it shows in the green channel. The scaled solids'
// shortened normals leave (n.h)^50 at nothing; the ambient term alone gives green about 10.
TEST(SolidLighting, ScaledSolidsShowNoHighlightAndTheCubeDoes) {
  OffscreenScene scene(kSide, kSide);
  constexpr std::pair<float, float> kPoses[] = {{0, 0}, {30, 30}, {90, 0}, {45, 120}, {200, 300}};
  for (const SolidCase& solid : kSolids) {
    if (!solid.scaled) {
      continue;
    }
    for (const auto& [ax, ay] : kPoses) {
      const ModelPixels model = modelPixels(scene.paint(solid.kind, ax, ay));
      ASSERT_GT(model.count, 1000) << solid.name;
      EXPECT_LE(model.maxG, 12) << solid.name << " at " << ax << "," << ay;
    }
  }
  // The cube face-on: its front face's unit normal meets the half vector head on.
  const ModelPixels cube = modelPixels(scene.paint(kHexahedron, 0, 0));
  EXPECT_GE(cube.maxG, 250);
}

TEST(SolidLighting, CodesOutsideTheFiveDrawOnlyTheClearColour) {
  OffscreenScene scene(kSide, kSide);
  for (const SolidKind kind : {0, 10, 16, -11, 1000}) {
    const ModelPixels model = modelPixels(scene.paint(kind, 30, 30));
    EXPECT_EQ(model.count, 0) << "solidKind " << kind;
    EXPECT_TRUE(isClear(scene.read().at(kSide / 2, kSide / 2))) << "solidKind " << kind;
  }
  // The same scene still draws a model with a valid code, so the empty frames are not an
  // accident of the set-up.
  EXPECT_GT(modelPixels(scene.paint(kHexahedron, 30, 30)).count, 1000);
}

struct AspectCase {
  SolidKind kind;
  const char* name;
};

// Face-on, the cube and the octahedron are as wide as they are tall; a wider window keeps the
// model's pixel size (the field of view is vertical) and adds the width as margins.
TEST(Projection, WideWindowKeepsProportionsAndAddsSpaceLeftAndRight) {
  for (const AspectCase& c :
       {AspectCase{kHexahedron, "Hexahedron"}, AspectCase{kOctahedron, "Octahedron"}}) {
    OffscreenScene scene(kSide, kSide);
    const ModelPixels square = modelPixels(scene.paint(c.kind, 0, 0));
    scene.resize(2 * kSide, kSide);
    const ModelPixels wide = modelPixels(scene.paint(c.kind, 0, 0));
    ASSERT_GT(square.count, 1000) << c.name;
    ASSERT_GT(wide.count, 1000) << c.name;

    EXPECT_NEAR(square.width(), square.height(), 2) << c.name;
    EXPECT_NEAR(wide.width(), wide.height(), 2) << c.name;
    EXPECT_NEAR(wide.height(), square.height(), 2) << c.name;
    EXPECT_NEAR(wide.count, square.count, square.count / 50.0) << c.name;

    // Margins: in the square window the model is centred; the wide one adds 100 px each side.
    const int squareLeft = square.left;
    const int squareRight = kSide - 1 - square.right;
    const int wideLeft = wide.left;
    const int wideRight = 2 * kSide - 1 - wide.right;
    EXPECT_NEAR(squareLeft, squareRight, 2) << c.name;
    EXPECT_NEAR(wideLeft, squareLeft + kSide / 2.0, 2) << c.name;
    EXPECT_NEAR(wideRight, squareRight + kSide / 2.0, 2) << c.name;
    EXPECT_NEAR(wide.bottom, square.bottom, 2) << c.name;
  }
}

// A tall window: still square, the model fills the same share of the height.
TEST(Projection, TallWindowKeepsProportions) {
  OffscreenScene scene(kSide, 2 * kSide);
  const ModelPixels tall = modelPixels(scene.paint(kHexahedron, 0, 0));
  scene.resize(kSide, kSide);
  const ModelPixels square = modelPixels(scene.paint(kHexahedron, 0, 0));
  ASSERT_GT(square.count, 1000);
  EXPECT_NEAR(tall.width(), tall.height(), 2);
  EXPECT_NEAR(tall.height(), 2 * square.height(), 3);
}

}  // namespace
