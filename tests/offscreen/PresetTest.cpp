// The colour and material commands of the menu, seen in the pixels of the next frame.
#include "OffscreenScene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Handler = void (TfrmGL::*)(TObject*);

struct ColourCase {
  Handler command;
  const char* name;
  std::array<float, 3> rgb;
};

constexpr ColourCase kColours[] = {
    {&TfrmGL::N10Click, "red", {0.8F, 0, 0}},
    {&TfrmGL::N11Click, "orange", {0.8F, 0.5F, 0}},
    {&TfrmGL::N12Click, "yellow", {0.8F, 0.8F, 0}},
    {&TfrmGL::N13Click, "green", {0, 0.8F, 0}},
    {&TfrmGL::N14Click, "light blue", {0, 0.8F, 0.8F}},
    {&TfrmGL::N15Click, "blue", {0, 0, 0.8F}},
    {&TfrmGL::N16Click, "violet", {0.8F, 0, 0.8F}},
};

// The tetrahedron in its first pose shows no highlight, so each channel is the same small
// ambient term plus the preset's channel times the lighting: channel means order like the
// preset's channels, equal channels give equal means, and a zero channel stays at the ambient.
TEST(ColourPresets, ModelTakesThePresetColour) {
  OffscreenScene scene(200, 200);
  for (const ColourCase& c : kColours) {
    SCOPED_TRACE(c.name);
    (scene.form().*c.command)(&scene.form());
    const ModelPixels model = modelPixels(scene.paint(kTetrahedron, 0, 0));
    ASSERT_GT(model.count, 1000);
    const std::array<double, 3> means{model.meanR, model.meanG, model.meanB};
    for (std::size_t i = 0; i < 3; ++i) {
      if (c.rgb[i] == 0) {
        EXPECT_LE(means[i], 12) << "channel " << i;
      }
      for (std::size_t j = 0; j < 3; ++j) {
        if (c.rgb[i] > c.rgb[j]) {
          EXPECT_GT(means[i], means[j] + 20) << "channels " << i << " > " << j;
        } else if (c.rgb[i] == c.rgb[j]) {
          EXPECT_NEAR(means[i], means[j], 2) << "channels " << i << " = " << j;
        }
      }
    }
  }
}

TEST(ColourPresets, SameCommandTwiceLeavesThePictureAsItWas) {
  OffscreenScene scene(200, 200);
  scene.form().N13Click(&scene.form());
  const Image once = scene.paint(kDodecahedron, 30, 30);
  scene.form().N13Click(&scene.form());
  EXPECT_EQ(countDifferentPixels(once, scene.paint(kDodecahedron, 30, 30), 0), 0);
}

// The colour lives in the context, not with the solid: switching the solid keeps it.
TEST(ColourPresets, ColourSurvivesAChangeOfSolid) {
  OffscreenScene scene(200, 200);
  scene.form().N13Click(&scene.form());
  scene.form().N6Click(&scene.form());
  ASSERT_EQ(scene.form().solidKind, kHexahedron);
  const ModelPixels model = modelPixels(scene.paint(kHexahedron, 30, 30));
  ASSERT_GT(model.count, 1000);
  EXPECT_GT(model.meanG, model.meanR + 30);
  EXPECT_GT(model.meanG, model.meanB + 30);
}

// Material "7" leaves the diffuse term alone: no ambient, highlight or emission, so a red model
// has no green or blue at all and is darker than under material "1", whose grey ambient and
// white highlight add to every channel.
TEST(MaterialPresets, SevenLeavesOnlyTheDiffuseTerm) {
  OffscreenScene scene(200, 200);
  constexpr std::pair<float, float> kPoses[] = {{0, 0}, {30, 30}, {20, 55}};

  scene.form().N17Click(&scene.form());
  std::array<ModelPixels, 3> withOne{};
  for (std::size_t i = 0; i < 3; ++i) {
    withOne[i] = modelPixels(scene.paint(kHexahedron, kPoses[i].first, kPoses[i].second));
  }
  scene.form().N71Click(&scene.form());
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(::testing::Message() << "pose " << kPoses[i].first << "," << kPoses[i].second);
    const ModelPixels withSeven =
        modelPixels(scene.paint(kHexahedron, kPoses[i].first, kPoses[i].second));
    ASSERT_GT(withSeven.count, 1000);
    EXPECT_LE(withSeven.maxG, 1);
    EXPECT_LE(withSeven.maxB, 1);
    EXPECT_LT(withSeven.meanIntensity(), withOne[i].meanIntensity() - 20);
    // Material "1": ambient 0.7 * 0.2 on every channel, about 36.
    EXPECT_GE(withOne[i].meanG, 30);
  }
  // Face-on, material "1" gives the cube a white highlight; material "7" none.
  EXPECT_GE(withOne[0].maxG, 250);
}

struct MaterialCase {
  Handler command;
  const char* name;
};

// Materials "1", "2" and "4" pass a bluish diffuse colour (0.1, 0.5, 0.8), but colour-material
// tracking keeps the current colour (red) as the diffuse colour: the model stays red-dominant,
// and its green and blue stay equal (the bluish diffuse would lift blue above green).
TEST(MaterialPresets, BluishDiffuseDoesNotReplaceTheCurrentColour) {
  for (const MaterialCase& c :
       {MaterialCase{&TfrmGL::N17Click, "1"}, MaterialCase{&TfrmGL::N21Click, "2"},
        MaterialCase{&TfrmGL::N41Click, "4"}}) {
    SCOPED_TRACE(::testing::Message() << "material " << c.name);
    OffscreenScene scene(200, 200);
    (scene.form().*c.command)(&scene.form());
    const ModelPixels model = modelPixels(scene.paint(kTetrahedron, 0, 0));
    ASSERT_GT(model.count, 1000);
    EXPECT_GT(model.meanR, model.meanG + 25);
    EXPECT_GT(model.meanR, model.meanB + 25);
    EXPECT_NEAR(model.meanG, model.meanB, 2);
  }
}

}  // namespace
