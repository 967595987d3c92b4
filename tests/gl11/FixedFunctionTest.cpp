// OpenGL 1.1 on the CPU (gl11/, the browser build's): the lighting equation term by term, colour
// material tracking, GL_NORMALIZE, the matrices and their stacks, primitive assembly, frames and
// errors.
#include "gl11/FixedFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using gl11::FixedFunction;
using gl11::Vec3;
using gl11::Vec4;

// Table cases print as their names in failure messages.
template <class Case>
requires requires(const Case& c) { c.name; }
// GoogleTest finds this overload by argument-dependent lookup, because the case structs sit in the
// same unnamed namespace. The constraint keeps it away from types without a `name`, which go on
// printing in GoogleTest's own way.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// An absolute tolerance, needed because a float sine or cosine of a quarter turn leaves a small
// residue where the tables expect 0. The largest values compared are about 6, where neighbouring
// floats lie about 4.8e-7 apart, so there it allows roughly two steps of rounding.
constexpr float kTolerance = 1e-6F;
const float kRoot2 = std::sqrt(2.0F);

// Also used for clip coordinates, where "channel 3" in a failure message means w. EXPECT rather
// than ASSERT lets one run report every component that is off.
void ExpectColour(const Vec4& actual, const Vec4& expected) {
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(actual[i], expected[i], kTolerance) << "channel " << i;
  }
}

// The lit colour of one vertex drawn with `normal` under the current state.
Vec4 Probe(FixedFunction& gl, const Vec3& normal) {
  // Empties the drawing left by earlier calls, so that exactly three vertices are expected and the
  // first one is the probe's. Lights, material and matrices survive this call, so a case's set-up
  // still applies.
  gl.startFrame();
  // Set before glBegin, so the three vertices share it. With directional lights and a viewer at
  // infinity the position has no say in the colour, and one vertex can stand for the triangle.
  gl.normal(normal[0], normal[1], normal[2]);
  gl.begin(GL_TRIANGLES);
  gl.vertex(0, 0, 0);
  gl.vertex(1, 0, 0);
  gl.vertex(0, 1, 0);
  gl.end();
  // ASSERT needs a function returning void, so the count is an EXPECT; if nothing was drawn,
  // `at(0)` below throws and the test fails instead of reading past the end.
  EXPECT_EQ(gl.frame().triangles.size(), 3U);
  return gl.frame().triangles.at(0).colour;
}

// For the properties of four floats. Shininess is a single float and goes through `gl.material`
// directly in the cases that need it.
void SetMaterial(FixedFunction& gl, GLenum pname, const Vec4& v) {
  gl.material(GL_FRONT_AND_BACK, pname, v.data());
}

// Lighting on with light 0 and a material that lights black: each case adds the terms it shows.
void BlackMaterial(FixedFunction& gl) {
  // The lighting switch and the light's own switch are separate, and a light contributes only with
  // both on. OpenGL's default material is not black (ambient 0.2, diffuse 0.8), so without the
  // settings below every expected colour would carry extra terms. Emission is left out because its
  // default is black already. The alphas stay 1, which is why most expected colours end in 1.
  gl.setEnabled(GL_LIGHTING, true);
  gl.setEnabled(GL_LIGHT0, true);
  SetMaterial(gl, GL_AMBIENT, {0, 0, 0, 1});
  SetMaterial(gl, GL_DIFFUSE, {0, 0, 0, 1});
  SetMaterial(gl, GL_SPECULAR, {0, 0, 0, 1});
}

// One row of the lighting table. `setUp` adds to the black material, `normal` is given in object
// coordinates and passes through whatever modelview `setUp` leaves, and `colour` is the expected
// result after clamping, alpha included.
struct LightingCase {
  const char* name;
  std::function<void(FixedFunction&)> setUp;
  Vec3 normal;
  Vec4 colour;
};

// Holds no state: each test body builds its own FixedFunction, so no case can see the settings of
// another.
class Gl11Lighting : public testing::TestWithParam<LightingCase> {};

TEST_P(Gl11Lighting, VertexColour) {
  FixedFunction gl;
  // Must come before the case's own set-up, which overrides parts of it; the other way round it
  // would paint the case's terms black again.
  BlackMaterial(gl);
  GetParam().setUp(gl);
  ExpectColour(Probe(gl, GetParam().normal), GetParam().colour);
  // A refused call in a set-up leaves the state alone and could go unnoticed if the colour
  // happened to match, so the error is checked as well.
  EXPECT_EQ(gl.takeError(), GL_NO_ERROR);
}

// Light 0 by default: white, from +z in eye coordinates; the scene ambient 0.2 grey.
INSTANTIATE_TEST_SUITE_P(
    Terms, Gl11Lighting,
    testing::Values(LightingCase{"Emission",
                                 [](FixedFunction& gl) {
                                   // Emission needs no light and is added unscaled; with the other
                                   // terms black the result is the emission itself.
                                   SetMaterial(gl, GL_EMISSION, {0.1F, 0.2F, 0.3F, 1});
                                 },
                                 {0, 0, 1},
                                 {0.1F, 0.2F, 0.3F, 1}},
                    LightingCase{"SceneAmbientEvenFacingAway",
                                 [](FixedFunction& gl) {
                                   // The normal points away from the light, which removes diffuse
                                   // and specular. What remains is 0.2 * (0.5, 0.25, 1) = (0.1,
                                   // 0.05, 0.2).
                                   SetMaterial(gl, GL_AMBIENT, {0.5F, 0.25F, 1, 1});
                                 },
                                 {0, 0, -1},
                                 {0.1F, 0.05F, 0.2F, 1}},
                    LightingCase{"LightAmbientEvenFacingAway",
                                 [](FixedFunction& gl) {
                                   const Vec4 grey{0.5F, 0.5F, 0.5F, 1};
                                   // The light's ambient adds to the scene's before the material
                                   // scales the sum: 0.5 + 0.2 = 0.7, times (1, 0.5, 0) gives
                                   // (0.7, 0.35, 0).
                                   gl.light(GL_LIGHT0, GL_AMBIENT, grey.data());
                                   SetMaterial(gl, GL_AMBIENT, {1, 0.5F, 0, 1});
                                 },
                                 {0, 0, -1},
                                 {0.7F, 0.35F, 0, 1}},
                    LightingCase{"DiffuseByTheCosine",
                                 [](FixedFunction& gl) {
                                   // The cosine is n.l = (0, 0.6, 0.8).(0, 0, 1) = 0.8, so the
                                   // material's (1, 0.5, 0.25) becomes (0.8, 0.4, 0.2).
                                   SetMaterial(gl, GL_DIFFUSE, {1, 0.5F, 0.25F, 1});
                                 },
                                 {0, 0.6F, 0.8F},
                                 {0.8F, 0.4F, 0.2F, 1}},
                    LightingCase{"DiffuseFacingAwayIsBlackNotNegative",
                                 [](FixedFunction& gl) {
                                   SetMaterial(gl, GL_DIFFUSE, {1, 1, 1, 1});
                                   // The emission makes a negative term visible: with n.l = -0.8
                                   // left unclamped the sum would be 0.5 - 0.8 and end at 0, while
                                   // clamping the term itself leaves 0.5.
                                   SetMaterial(gl, GL_EMISSION, {0.5F, 0.5F, 0.5F, 1});
                                 },
                                 {0, 0.6F, -0.8F},
                                 {0.5F, 0.5F, 0.5F, 1}},
                    LightingCase{"DiffuseTimesTheLightsDiffuse",
                                 [](FixedFunction& gl) {
                                   // Light and material multiply channel by channel: 0.5 * 1, 0.25
                                   // * 1 and 1 * 0.5. The light faces the surface squarely, so the
                                   // cosine is 1.
                                   const Vec4 half{0.5F, 0.25F, 1, 1};
                                   gl.light(GL_LIGHT0, GL_DIFFUSE, half.data());
                                   SetMaterial(gl, GL_DIFFUSE, {1, 1, 0.5F, 1});
                                 },
                                 {0, 0, 1},
                                 {0.5F, 0.25F, 0.5F, 1}},
                    // The half vector of a light from +z and a viewer at infinity is +z.
                    LightingCase{"SpecularToTheShininess",
                                 [](FixedFunction& gl) {
                                   // Here n.h is 0.8, and 0.8 squared is 0.64, which scales (1,
                                   // 0.5, 1) to (0.64, 0.32, 0.64). The diffuse material is black
                                   // and adds nothing.
                                   SetMaterial(gl, GL_SPECULAR, {1, 0.5F, 1, 1});
                                   const float shininess = 2;
                                   gl.material(GL_FRONT, GL_SHININESS, &shininess);
                                 },
                                 {0, 0.6F, 0.8F},
                                 {0.64F, 0.32F, 0.64F, 1}},
                    LightingCase{"SpecularOnlyWhereTheLightFalls",
                                 [](FixedFunction& gl) {
                                   // Shininess is still 0, so the power is 1 whatever the half
                                   // vector gives. It is the test on n.l, here -1, that has to
                                   // keep this surface black.
                                   SetMaterial(gl, GL_SPECULAR, {1, 1, 1, 1});
                                 },
                                 {0, 0, -1},
                                 {0, 0, 0, 1}},
                    // A light from the side: the surface faces it (n.l > 0) but not the half vector
                    // (n.h < 0). Shininess 0 makes (n.h clamped to 0)^0 = 1, the whole specular
                    // colour; any other shininess makes it 0.
                    LightingCase{"ZeroToTheZeroIsOne",
                                 [](FixedFunction& gl) {
                                   // Normalized, the light is about (0.981, 0, 0.196), so n.l =
                                   // 0.588 - 0.157 = 0.431. Adding +z for the viewer gives a half
                                   // vector along (0.981, 0, 1.196), and its product with the
                                   // normal is 0.588 - 0.957 = -0.369 before scaling to unit
                                   // length.
                                   const Vec4 side{1, 0, 0.2F, 0};
                                   gl.light(GL_LIGHT0, GL_POSITION, side.data());
                                   SetMaterial(gl, GL_SPECULAR, {0.5F, 0.25F, 1, 1});
                                 },
                                 {0.6F, 0, -0.8F},
                                 {0.5F, 0.25F, 1, 1}},
                    LightingCase{"PowerOfANegativeCosineIsZero",
                                 [](FixedFunction& gl) {
                                   const Vec4 side{1, 0, 0.2F, 0};
                                   gl.light(GL_LIGHT0, GL_POSITION, side.data());
                                   SetMaterial(gl, GL_SPECULAR, {0.5F, 0.25F, 1, 1});
                                   // The light and normal are those of the case above; only the
                                   // exponent differs. The negative cosine is clamped to 0 first,
                                   // and 0^5 is 0.
                                   const float shininess = 5;
                                   gl.material(GL_FRONT, GL_SHININESS, &shininess);
                                 },
                                 {0.6F, 0, -0.8F},
                                 {0, 0, 0, 1}},
                    LightingCase{"ClampedToOne",
                                 [](FixedFunction& gl) {
                                   // Red sums to 1 + 0.5 and is cut to 1, while green keeps 0.25 +
                                   // 0.5 = 0.75. The clamp works on single channels and does not
                                   // scale the colour as a whole.
                                   SetMaterial(gl, GL_DIFFUSE, {1, 0.25F, 1, 1});
                                   SetMaterial(gl, GL_EMISSION, {0.5F, 0.5F, 0.5F, 1});
                                 },
                                 {0, 0, 1},
                                 {1, 0.75F, 1, 1}},
                    LightingCase{"AlphaIsTheDiffuseAlpha",
                                 [](FixedFunction& gl) {
                                   // The two alphas differ so that a mix of them would show: the
                                   // emission's 0.75 and the ambient's 1 must leave the diffuse
                                   // 0.25 untouched.
                                   SetMaterial(gl, GL_DIFFUSE, {0, 0, 0, 0.25F});
                                   SetMaterial(gl, GL_EMISSION, {0, 0, 0, 0.75F});
                                 },
                                 {0, 0, 1},
                                 {0, 0, 0, 0.25F}},
                    // The position goes through the modelview in force when it is set: a quarter
                    // turn about y takes +z to +x.
                    LightingCase{"PositionInEyeCoordinatesWhenSet",
                                 [](FixedFunction& gl) {
                                   SetMaterial(gl, GL_DIFFUSE, {1, 1, 1, 1});
                                   // In force only while the position is set. The identity
                                   // restored below leaves the normal unturned, so n.l = 0.6 from
                                   // the light at +x; a light transformed at drawing time instead
                                   // would stay at +z and give 0.8.
                                   gl.rotate(90, 0, 1, 0);
                                   const Vec4 ahead{0, 0, 1, 0};
                                   gl.light(GL_LIGHT0, GL_POSITION, ahead.data());
                                   gl.loadIdentity();
                                 },
                                 {0.6F, 0, 0.8F},
                                 {0.6F, 0.6F, 0.6F, 1}},
                    LightingCase{"DirectionNormalized",
                                 [](FixedFunction& gl) {
                                   SetMaterial(gl, GL_DIFFUSE, {1, 1, 1, 1});
                                   // Taken at its given length the direction would make the cosine
                                   // 7 * 0.8 = 5.6, clamped to 1. Scaled to unit length it gives
                                   // 0.8.
                                   const Vec4 far{0, 0, 7, 0};
                                   gl.light(GL_LIGHT0, GL_POSITION, far.data());
                                 },
                                 {0, 0.6F, 0.8F},
                                 {0.8F, 0.8F, 0.8F, 1}},
                    LightingCase{"TwoLightsAdd",
                                 [](FixedFunction& gl) {
                                   SetMaterial(gl, GL_DIFFUSE, {1, 1, 1, 1});
                                   // Lights other than light 0 start with a black diffuse colour,
                                   // so light 1 needs one of its own. It adds 0.6 * 0.5 = 0.3 of
                                   // green to light 0's 0.8, and 1.1 is clamped to 1; red and blue
                                   // stay at 0.8.
                                   const Vec4 green{0, 0.5F, 0, 1};
                                   const Vec4 above{0, 1, 0, 0};
                                   gl.light(GL_LIGHT1, GL_DIFFUSE, green.data());
                                   gl.light(GL_LIGHT1, GL_POSITION, above.data());
                                   gl.setEnabled(GL_LIGHT1, true);
                                 },
                                 {0, 0.6F, 0.8F},
                                 {0.8F, 1, 0.8F, 1}},
                    LightingCase{"DisabledLightAddsNothing",
                                 [](FixedFunction& gl) {
                                   // With light 0 off the white diffuse surface gets nothing from
                                   // it. The scene ambient belongs to no light and still gives 0.2
                                   // * 1.
                                   SetMaterial(gl, GL_DIFFUSE, {1, 1, 1, 1});
                                   SetMaterial(gl, GL_AMBIENT, {1, 1, 1, 1});
                                   gl.setEnabled(GL_LIGHT0, false);
                                 },
                                 {0, 0, 1},
                                 {0.2F, 0.2F, 0.2F, 1}},
                    LightingCase{"LightingOffTakesTheCurrentColour",
                                 [](FixedFunction& gl) {
                                   // The normal faces away from the light, so any lighting left on
                                   // would not produce this colour. With lighting off the current
                                   // colour passes straight through.
                                   gl.setEnabled(GL_LIGHTING, false);
                                   gl.colour(0.25F, 0.5F, 0.75F, 1);
                                 },
                                 {0, 0, -1},
                                 {0.25F, 0.5F, 0.75F, 1}}),
    [](const testing::TestParamInfo<LightingCase>& info) { return info.param.name; });

// Colour material: which material properties follow glColor, when, and what glMaterial does
// to them meanwhile. The probe faces light 0 squarely with a black specular, so it reads
// emission + 0.2 ambient + diffuse.
struct TrackingCase {
  // One row of the colour tracking table. The order of the calls in `steps` is what a row tests,
  // since the same calls in another order can leave a different material.
  const char* name;
  std::function<void(FixedFunction&)> steps;
  Vec4 colour;
};

class Gl11ColourMaterial : public testing::TestWithParam<TrackingCase> {};

TEST_P(Gl11ColourMaterial, ProbeColour) {
  FixedFunction gl;
  BlackMaterial(gl);
  GetParam().steps(gl);
  // The normal makes both n.l and n.h equal to 1, so diffuse and specular arrive at full weight
  // and each property can be read off the sum.
  ExpectColour(Probe(gl, {0, 0, 1}), GetParam().colour);
  EXPECT_EQ(gl.takeError(), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(
    Tracking, Gl11ColourMaterial,
    testing::Values(TrackingCase{"DiffuseFollowsTheColour",
                                 [](FixedFunction& gl) {
                                   // Only diffuse is tracked, so the ambient stays black; with the
                                   // default mode this colour would come out as (0.6, 0.3, 0).
                                   gl.colourMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                   gl.colour(0.5F, 0.25F, 0, 1);
                                 },
                                 {0.5F, 0.25F, 0, 1}},
                    TrackingCase{"EnablingTakesTheCurrentColourAtOnce",
                                 [](FixedFunction& gl) {
                                   // No colour call follows the enabling, so the material can have
                                   // this colour only if enabling copies the current one.
                                   gl.colour(0.5F, 0.25F, 0, 1);
                                   gl.colourMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                 },
                                 {0.5F, 0.25F, 0, 1}},
                    TrackingCase{"ChoosingThePropertyTakesTheCurrentColour",
                                 [](FixedFunction& gl) {
                                   // Emission is tracked first and takes the colour. Switching to
                                   // diffuse copies the colour there too, while emission keeps
                                   // what it had: 0.5 + 0.5 = 1 and 0.25 + 0.25 = 0.5.
                                   gl.colourMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                   gl.colour(0.5F, 0.25F, 0, 1);
                                   gl.colourMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
                                 },
                                 {1, 0.5F, 0, 1}},
                    TrackingCase{"DefaultModeIsAmbientAndDiffuse",
                                 [](FixedFunction& gl) {
                                   // No call chooses a property here. The ambient part is 0.2 *
                                   // (0.5, 0.25, 1) and the diffuse part the colour itself, so the
                                   // sums are 0.6, 0.3 and 1.2, the last clamped to 1.
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                   gl.colour(0.5F, 0.25F, 1, 1);
                                 },
                                 {0.6F, 0.3F, 1, 1}},
                    TrackingCase{
                        "GlMaterialOnATrackedPropertyDoesNothing",
                        [](FixedFunction& gl) {
                          gl.colourMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
                          gl.setEnabled(GL_COLOR_MATERIAL, true);
                          gl.colour(0.5F, 0.25F, 0, 1);
                          // Ignored, as diffuse follows the current colour; had it applied, the
                          // diffuse part would be pure blue.
                          SetMaterial(gl, GL_DIFFUSE, {0, 0, 1, 1});
                          // A combined property is split: the diffuse half is dropped and the
                          // ambient (0, 1, 1) adds 0.2 to green and blue, giving (0.5, 0.45, 0.2).
                          // The temporary Vec4 lives until the end of the full expression, so the
                          // pointer is valid for the call.
                          gl.material(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, Vec4{0, 1, 1, 1}.data());
                        },
                        {0.5F, 0.45F, 0.2F, 1}},  // the ambient half applies
                    TrackingCase{"GlMaterialOnAnUntrackedPropertyApplies",
                                 [](FixedFunction& gl) {
                                   gl.colourMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                   gl.colour(0.5F, 0.25F, 0, 1);
                                   // Emission is outside the tracked property, so it is stored as
                                   // usual and adds 0.5 to blue.
                                   SetMaterial(gl, GL_EMISSION, {0, 0, 0.5F, 1});
                                 },
                                 {0.5F, 0.25F, 0.5F, 1}},
                    TrackingCase{"DisabledTheLastColourStaysAndGlMaterialAppliesAgain",
                                 [](FixedFunction& gl) {
                                   gl.colourMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                   gl.colour(0.5F, 0.25F, 0, 1);
                                   // From here the diffuse material is no longer tied to the
                                   // current colour. The white set next must not reach it, while
                                   // the emission set after that adds its 0.25 of blue.
                                   gl.setEnabled(GL_COLOR_MATERIAL, false);
                                   gl.colour(1, 1, 1, 1);
                                   SetMaterial(gl, GL_EMISSION, {0, 0, 0.25F, 1});
                                 },
                                 {0.5F, 0.25F, 0.25F, 1}},
                    TrackingCase{"GlMaterialAfterDisablingReplacesIt",
                                 [](FixedFunction& gl) {
                                   gl.colourMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                   gl.colour(0.5F, 0.25F, 0, 1);
                                   // Once tracking is off the diffuse property can be written
                                   // again, so the value below replaces the last tracked colour
                                   // altogether.
                                   gl.setEnabled(GL_COLOR_MATERIAL, false);
                                   SetMaterial(gl, GL_DIFFUSE, {0, 0, 0.5F, 1});
                                 },
                                 {0, 0, 0.5F, 1}},
                    TrackingCase{"AmbientFollowsTheColour",
                                 [](FixedFunction& gl) {
                                   // The diffuse material remains black, so the colour shows only
                                   // through the scene ambient: 0.2 * (0.5, 0.25, 1) = (0.1, 0.05,
                                   // 0.2).
                                   gl.colourMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                   gl.colour(0.5F, 0.25F, 1, 1);
                                 },
                                 {0.1F, 0.05F, 0.2F, 1}},
                    // Shininess 0: the whole specular colour where the light falls.
                    TrackingCase{"SpecularFollowsTheColour",
                                 [](FixedFunction& gl) {
                                   gl.colourMaterial(GL_FRONT_AND_BACK, GL_SPECULAR);
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                   gl.colour(0.5F, 0.25F, 1, 1);
                                 },
                                 {0.5F, 0.25F, 1, 1}},
                    TrackingCase{"ColourAlphaBecomesTheVertexAlpha",
                                 [](FixedFunction& gl) {
                                   // The front face alone is accepted here. The colour is black,
                                   // so the tracked alpha is the one component that tells this
                                   // result from the untouched black material.
                                   gl.colourMaterial(GL_FRONT, GL_DIFFUSE);
                                   gl.setEnabled(GL_COLOR_MATERIAL, true);
                                   gl.colour(0, 0, 0, 0.5F);
                                 },
                                 {0, 0, 0, 0.5F}}),
    [](const testing::TestParamInfo<TrackingCase>& info) { return info.param.name; });

// Normals go through the inverse transpose of the modelview and keep the length that gives,
// unless GL_NORMALIZE is on. The probe is a white diffuse surface under light 0: it reads the
// eye-space normal's z.
struct NormalCase {
  // One row of the normals table. `modelview` builds the matrix and `z` is the expected eye-space
  // z, which has to lie between 0 and 1: a negative one would read as 0 and a larger one would be
  // clamped to 1.
  const char* name;
  std::function<void(FixedFunction&)> modelview;
  Vec3 normal;
  bool normalize;
  float z;
};

class Gl11Normals : public testing::TestWithParam<NormalCase> {};

TEST_P(Gl11Normals, EyeSpaceZ) {
  FixedFunction gl;
  BlackMaterial(gl);
  SetMaterial(gl, GL_DIFFUSE, {1, 1, 1, 1});
  gl.setEnabled(GL_NORMALIZE, GetParam().normalize);
  // Turns the normals but not the light, whose default direction is held in eye coordinates
  // already. That is why the colour reads the z of the transformed normal.
  GetParam().modelview(gl);
  const Vec4 c = Probe(gl, GetParam().normal);
  ExpectColour(c, {GetParam().z, GetParam().z, GetParam().z, 1});
}

// A scale by 2 has the inverse transpose 1/2, so the unit normal shrinks to 0.5 and GL_NORMALIZE
// brings it back to 1. In the stretched case (0.707, 0, 0.707) becomes (0.707, 0, 0.354); its
// length is sqrt(0.625) = 0.791, so the normalized z is 0.447, which is 0.5 / sqrt(1.25).
INSTANTIATE_TEST_SUITE_P(
    Transform, Gl11Normals,
    testing::Values(
        NormalCase{"UniformScaleShortensThem",
                   [](FixedFunction& gl) { gl.scale(2, 2, 2); },
                   {0, 0, 1},
                   false,
                   0.5F},
        NormalCase{"NormalizeRestoresTheLength",
                   [](FixedFunction& gl) { gl.scale(2, 2, 2); },
                   {0, 0, 1},
                   true,
                   1},
        NormalCase{"ShortNormalStaysShort", [](FixedFunction&) {}, {0, 0, 0.7F}, false, 0.7F},
        NormalCase{"ShortNormalNormalized", [](FixedFunction&) {}, {0, 0, 0.7F}, true, 1},
        NormalCase{"ScaleAfterARotation",
                   [](FixedFunction& gl) {
                     // The quarter turn about x takes +y to +z, the scale shortens the normal to 1
                     // / 1.25 = 0.8, and the translation has no part in the result.
                     gl.translate(0, 0, -5);
                     gl.rotate(90, 1, 0, 0);
                     gl.scale(1.25F, 1.25F, 1.25F);
                   },
                   {0, 1, 0},
                   false,
                   0.8F},
        // (1, 0, 1) / sqrt 2 under a stretch of z by 2: the inverse transpose halves z (the
        // matrix itself would double it).
        NormalCase{"NonUniformScaleByTheInverseTranspose",
                   [](FixedFunction& gl) { gl.scale(1, 1, 2); },
                   {1 / kRoot2, 0, 1 / kRoot2},
                   false,
                   0.5F / kRoot2},
        NormalCase{"NonUniformScaleNormalized",
                   [](FixedFunction& gl) { gl.scale(1, 1, 2); },
                   {1 / kRoot2, 0, 1 / kRoot2},
                   true,
                   0.5F / std::sqrt(1.25F)},
        NormalCase{"TranslationLeavesThemAlone",
                   [](FixedFunction& gl) { gl.translate(3, -2, -7); },
                   {0, 0.6F, 0.8F},
                   false,
                   0.8F}),
    [](const testing::TestParamInfo<NormalCase>& info) { return info.param.name; });

// The whole normal matrix, entry by entry, under a modelview of two turns about skew axes around
// a scale: M = T R1 S R2, whose inverse transpose is R1 S^-1 R2 (a rotation's inverse is its
// transpose; a translation moves no normal). The rotations are computed here in double by
// Rodrigues' formula. Entry (i, j) is the eye normal's i-th coordinate for the normal e_j: lit
// white by a light along +e_i it reads max(0, N_ij), along -e_i max(0, -N_ij).
struct NormalMatrixCase {
  // One row of the matrix table. The factors of `scale` must not be 0, because the expected matrix
  // is built from their reciprocals.
  const char* name;
  Vec3 scale;
};

using Matrix3d = std::array<std::array<double, 3>, 3>;

// Gives the matrix of a right-handed turn, for column vectors. The axis may have any length but
// zero, by which it would be divided. Working in double keeps the expected values well clear of
// the float rounding in the code under test.
Matrix3d Rodrigues(double degrees, Vec3 axis) {
  const double length =
      std::sqrt(double{axis[0]} * axis[0] + double{axis[1]} * axis[1] + double{axis[2]} * axis[2]);
  const std::array<double, 3> k{axis[0] / length, axis[1] / length, axis[2] / length};
  // acos(-1) is pi, so this converts degrees to radians.
  const double angle = degrees * std::acos(-1.0) / 180;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // The matrix whose product with v is the cross product k x v. For k = +z it is {0, -1, 0}, {1,
  // 0, 0}, {0, 0, 0}, so a turn by 90 degrees gets r[1][0] = 1 and takes x to y.
  const Matrix3d cross{{{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}}};
  Matrix3d r{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      // The three parts are cos * I, sin * cross and (1 - cos) * k k^T; the last keeps the axis
      // itself fixed, whatever the angle.
      r[i][j] = (i == j ? c : 0) + s * cross[i][j] + (1 - c) * k[i] * k[j];
    }
  }
  return r;
}

// In a * b, the matrix b acts first on a column vector. The empty braces zero the result, which
// the inner loop then sums into.
Matrix3d Times(const Matrix3d& a, const Matrix3d& b) {
  Matrix3d p{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t k = 0; k < 3; ++k) {
        p[i][j] += a[i][k] * b[k][j];
      }
    }
  }
  return p;
}

class Gl11NormalMatrix : public testing::TestWithParam<NormalMatrixCase> {};

TEST_P(Gl11NormalMatrix, IsTheInverseTransposeEntryByEntry) {
  constexpr float kAngle1 = 40;
  constexpr Vec3 kAxis1{1, 2, 3};
  constexpr float kAngle2 = -70;
  constexpr Vec3 kAxis2{3, -1, 2};
  // An entry of R1 S^-1 R2 is a product of two unit vectors weighted by the reciprocal factors, so
  // it cannot exceed 1 over the smallest factor. With factors of 1 that bound is 1, and the colour
  // clamp still cuts nothing off.
  const Vec3& scale = GetParam().scale;
  const Matrix3d inverseScale{
      {{1 / double{scale[0]}, 0, 0}, {0, 1 / double{scale[1]}, 0}, {0, 0, 1 / double{scale[2]}}}};
  // The factors stand in the same order as the calls made below, with the scale inverted and the
  // translation left out.
  const Matrix3d expected =
      Times(Times(Rodrigues(kAngle1, kAxis1), inverseScale), Rodrigues(kAngle2, kAxis2));

  // Reads one half of an entry: the cosine between the transformed e_j and the axis e_i, taken
  // with `sign`. A new FixedFunction for each reading keeps the matrices of one from piling onto
  // the next.
  const auto lit = [&](std::size_t i, std::size_t j, float sign) {
    FixedFunction gl;
    BlackMaterial(gl);
    SetMaterial(gl, GL_DIFFUSE, {1, 1, 1, 1});
    Vec4 direction{0, 0, 0, 0};
    direction[i] = sign;
    // Has to come before the modelview calls: while the matrix is still the identity the direction
    // stays an eye axis, but afterwards it would be turned together with the normal.
    gl.light(GL_LIGHT0, GL_POSITION, direction.data());
    // Absent from the expected product on purpose: if a translation leaked into the normals, the
    // entries would disagree.
    gl.translate(0.5F, -1, -6);
    gl.rotate(kAngle1, kAxis1[0], kAxis1[1], kAxis1[2]);
    gl.scale(scale[0], scale[1], scale[2]);
    gl.rotate(kAngle2, kAxis2[0], kAxis2[1], kAxis2[2]);
    Vec3 normal{0, 0, 0};
    normal[j] = 1;
    const Vec4 c = Probe(gl, normal);
    EXPECT_EQ(gl.takeError(), GL_NO_ERROR);
    return c[0];
  };
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      // A colour cannot be negative, so two readings recover the sign: an entry of -0.3 reads 0
      // along +e_i and 0.3 along -e_i, and the difference is -0.3. The tolerance is wider than
      // kTolerance since float rounding builds up over several matrix products.
      EXPECT_NEAR(lit(i, j, 1) - lit(i, j, -1), expected[i][j], 1e-5) << "entry " << i << j;
    }
  }
}

// Scales of at least 1.25, so that no entry's colour reaches 1 and clamps.
INSTANTIATE_TEST_SUITE_P(Modelviews, Gl11NormalMatrix,
                         testing::Values(NormalMatrixCase{"Rigid", {1, 1, 1}},
                                         NormalMatrixCase{"UniformScale", {1.25F, 1.25F, 1.25F}},
                                         NormalMatrixCase{"NonUniformScale", {1.25F, 2, 4}}),
                         [](const testing::TestParamInfo<NormalMatrixCase>& info) {
                           // The names become part of the test names, so within one table they
                           // must be unique and use only ASCII letters, digits and underscores.
                           return info.param.name;
                         });

// A vertex through the modelview, then the projection: clip coordinates.
struct MatrixCase {
  // One row of the matrix table. `vertex` is in object coordinates and `clip` is the result before
  // the division by w, which is why w is listed too.
  const char* name;
  std::function<void(FixedFunction&)> steps;
  Vec3 vertex;
  Vec4 clip;
};

class Gl11Matrices : public testing::TestWithParam<MatrixCase> {};

TEST_P(Gl11Matrices, ClipCoordinates) {
  FixedFunction gl;
  GetParam().steps(gl);
  // Only complete triangles reach the frame, so the same vertex is sent three times. The steps may
  // leave the projection as the current matrix mode; a vertex goes through both matrices
  // regardless.
  gl.begin(GL_TRIANGLES);
  for (int i = 0; i < 3; ++i) {
    gl.vertex(GetParam().vertex[0], GetParam().vertex[1], GetParam().vertex[2]);
  }
  gl.end();
  // ASSERT, because the next line indexes the vector without a check.
  ASSERT_EQ(gl.frame().triangles.size(), 3U);
  ExpectColour(gl.frame().triangles[0].clip, GetParam().clip);
  EXPECT_EQ(gl.takeError(), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(
    Transform, Gl11Matrices,
    testing::Values(MatrixCase{"Identity", [](FixedFunction&) {}, {1, 2, 3}, {1, 2, 3, 1}},
                    // The last call acts first: (1, 0, 0) is turned to (0, 0, -1), then moved.
                    MatrixCase{"TranslateThenRotate",
                               [](FixedFunction& gl) {
                                 // In the other order the vertex would move to (1, 0, -5) first
                                 // and then be turned to (-5, 0, -1).
                                 gl.translate(0, 0, -5);
                                 gl.rotate(90, 0, 1, 0);
                               },
                               {1, 0, 0},
                               {0, 0, -6, 1}},
                    MatrixCase{"RotateThenScale",
                               [](FixedFunction& gl) {
                                 // The scale acts first and makes (0, 1, 1) into (0, 3, 4); the
                                 // quarter turn about x then takes y to z and z to -y, giving (0,
                                 // -4, 3).
                                 gl.rotate(90, 1, 0, 0);
                                 gl.scale(2, 3, 4);
                               },
                               {0, 1, 1},
                               {0, -4, 3, 1}},
                    MatrixCase{"RotateAboutZ",
                               [](FixedFunction& gl) { gl.rotate(90, 0, 0, 1); },
                               {1, 0, 0},
                               {0, 1, 0, 1}},
                    MatrixCase{"RotateAboutNegativeZ",
                               [](FixedFunction& gl) { gl.rotate(90, 0, 0, -1); },
                               {1, 0, 0},
                               {0, -1, 0, 1}},
                    // A third of a turn about the diagonal takes x to y.
                    MatrixCase{"RotateAboutTheDiagonal",
                               [](FixedFunction& gl) { gl.rotate(120, 1, 1, 1); },
                               {1, 0, 0},
                               {0, 1, 0, 1}},
                    // Field of view 90 degrees (cotangent 1), aspect 2, depth 1 to 3.
                    MatrixCase{"Perspective",
                               [](FixedFunction& gl) {
                                 gl.matrixMode(GL_PROJECTION);
                                 // x is divided by the aspect: 1 / 2 = 0.5. With near 1 and far 3,
                                 // z becomes (4 * z + 6) / -2, which is 1 for z = -2, and w is -z
                                 // = 2.
                                 gl.perspective(90, 2, 1, 3);
                                 gl.matrixMode(GL_MODELVIEW);
                               },
                               {1, 1, -2},
                               {0.5F, 1, 1, 2}},
                    MatrixCase{"ProjectionAfterModelview",
                               [](FixedFunction& gl) {
                                 gl.matrixMode(GL_PROJECTION);
                                 gl.perspective(90, 1, 1, 3);
                                 gl.matrixMode(GL_MODELVIEW);
                                 // Brings the vertex to (1, 0, -2) before the projection, which
                                 // then gives z = 1 and w = 2. Projected first, the vertex would
                                 // have w = 0 and the translation could not move it.
                                 gl.translate(0, 0, -2);
                               },
                               {1, 0, 0},
                               {1, 0, 1, 2}},
                    MatrixCase{"LoadIdentityInTheCurrentModeOnly",
                               [](FixedFunction& gl) {
                                 gl.translate(1, 0, 0);
                                 gl.matrixMode(GL_PROJECTION);
                                 gl.scale(2, 2, 2);
                                 // The projection is still the current mode here, so its scale by
                                 // 2 goes and the modelview's translation stays. If the scale
                                 // survived, x would be 2; if both matrices were reset, it would
                                 // be 0.
                                 gl.loadIdentity();
                               },
                               {0, 0, 0},
                               {1, 0, 0, 1}},
                    MatrixCase{"PopRestoresThePushed",
                               [](FixedFunction& gl) {
                                 gl.translate(1, 0, 0);
                                 gl.pushMatrix();
                                 // Applied to the pushed copy, so it vanishes with the pop;
                                 // otherwise y would be 5.
                                 gl.translate(0, 5, 0);
                                 gl.popMatrix();
                               },
                               {0, 0, 0},
                               {1, 0, 0, 1}},
                    MatrixCase{"PushCopiesTheTop",
                               [](FixedFunction& gl) {
                                 gl.translate(1, 0, 0);
                                 // The new top starts as a copy of the old one. Starting from the
                                 // identity it would lose the first translation and give (0, 5,
                                 // 0). The stack is left pushed, since drawing uses its top.
                                 gl.pushMatrix();
                                 gl.translate(0, 5, 0);
                               },
                               {0, 0, 0},
                               {1, 5, 0, 1}},
                    MatrixCase{"EachModeHasItsOwnStack",
                               [](FixedFunction& gl) {
                                 gl.pushMatrix();
                                 gl.matrixMode(GL_PROJECTION);
                                 // Made between the modelview's push and pop, yet it has to last:
                                 // on a stack shared by both modes the pop would take it away.
                                 gl.translate(0, 0, 1);
                                 gl.matrixMode(GL_MODELVIEW);
                                 gl.popMatrix();
                               },
                               {0, 0, 0},
                               {0, 0, 1, 1}},
                    MatrixCase{"RotateAboutNoAxisChangesNothing",
                               [](FixedFunction& gl) { gl.rotate(30, 0, 0, 0); },
                               {1, 2, 3},
                               {1, 2, 3, 1}},
                    MatrixCase{"DegeneratePerspectiveChangesNothing",
                               [](FixedFunction& gl) {
                                 gl.matrixMode(GL_PROJECTION);
                                 // An aspect of 0, and below it a near plane equal to the far one,
                                 // would each divide by zero. Both calls are ignored without
                                 // raising an error, as the check at the end of the test body
                                 // requires.
                                 gl.perspective(60, 0, 1, 15);
                                 gl.perspective(60, 1, 2, 2);
                               },
                               {1, 2, 3},
                               {1, 2, 3, 1}}),
    [](const testing::TestParamInfo<MatrixCase>& info) { return info.param.name; });

TEST(Gl11MatrixStacks, OverflowAndUnderflowAreErrorsThatChangeNothing) {
  FixedFunction gl;
  // A new stack holds one matrix, which cannot be popped.
  gl.popMatrix();
  EXPECT_EQ(gl.takeError(), GL_STACK_UNDERFLOW);
  // Counts from 1 because of that first matrix, so kModelviewDepth - 1 pushes fill the stack
  // exactly.
  for (std::size_t i = 1; i < FixedFunction::kModelviewDepth; ++i) {
    gl.pushMatrix();
  }
  EXPECT_EQ(gl.takeError(), GL_NO_ERROR);
  // Marks the top matrix, so that the pop below can tell whether the refused push counted. It has
  // to uncover the identity beneath; had the push added a level, the translated matrix would still
  // be on top.
  gl.translate(1, 0, 0);
  gl.pushMatrix();
  EXPECT_EQ(gl.takeError(), GL_STACK_OVERFLOW);
  gl.popMatrix();
  EXPECT_EQ(gl.modelview(), gl11::kIdentity);

  gl.matrixMode(GL_PROJECTION);
  // The projection stack holds two matrices: the first push fills it and the second is refused. Of
  // the two pops below, the first returns to the bottom matrix and the second has nothing left to
  // remove.
  gl.pushMatrix();
  gl.pushMatrix();
  EXPECT_EQ(gl.takeError(), GL_STACK_OVERFLOW);
  gl.popMatrix();
  gl.popMatrix();
  EXPECT_EQ(gl.takeError(), GL_STACK_UNDERFLOW);
}

// Primitives become triangles in the order drawn; vertices that complete none are dropped.
// Vertex i is drawn at x = i, so a triangle reads as its three indices.
struct AssemblyCase {
  // One row of the assembly table. `triangles` is a flat list of vertex indices, three to a
  // triangle, in the order they are expected in the frame.
  const char* name;
  GLenum mode;
  int vertices;
  std::vector<int> triangles;
};

class Gl11Assembly : public testing::TestWithParam<AssemblyCase> {};

TEST_P(Gl11Assembly, Triangles) {
  FixedFunction gl;
  gl.begin(GetParam().mode);
  for (int i = 0; i < GetParam().vertices; ++i) {
    // The points lie on one line, so the triangles have no area; assembly does not drop them for
    // that.
    gl.vertex(static_cast<float>(i), 0, 0);
  }
  gl.end();
  std::vector<int> drawn;
  for (const gl11::FrameVertex& v : gl.frame().triangles) {
    // Both matrices are the identity, so x comes through as the exact small integer that was sent
    // and the cast loses nothing.
    drawn.push_back(static_cast<int>(v.clip[0]));
  }
  EXPECT_EQ(drawn, GetParam().triangles);
  EXPECT_EQ(gl.takeError(), GL_NO_ERROR);
}

// A quad splits along the diagonal from its first to its third vertex, (0, 1, 2) and (0, 2, 3),
// which keeps the winding of both halves. A fan of n vertices gives n - 2 triangles sharing vertex
// 0, so 5 give 3 and 2 give none. Leftovers are dropped whole: 7 vertices make one quad and lose
// three.
INSTANTIATE_TEST_SUITE_P(
    Primitives, Gl11Assembly,
    testing::Values(
        AssemblyCase{"Triangles", GL_TRIANGLES, 6, {0, 1, 2, 3, 4, 5}},
        AssemblyCase{"TrianglesIncompleteDropped", GL_TRIANGLES, 5, {0, 1, 2}},
        AssemblyCase{"QuadsTwoTrianglesEach", GL_QUADS, 8, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        AssemblyCase{"QuadsIncompleteDropped", GL_QUADS, 7, {0, 1, 2, 0, 2, 3}},
        AssemblyCase{"FanAroundTheFirst", GL_TRIANGLE_FAN, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        AssemblyCase{"FanOfTwoIsNothing", GL_TRIANGLE_FAN, 2, {}}),
    [](const testing::TestParamInfo<AssemblyCase>& info) { return info.param.name; });

// One normal before glBegin lights every vertex after it; a normal between vertices lights
// the vertices that follow it.
TEST(Gl11Assembly, EachVertexTakesTheNormalCurrentWhenItIsDrawn) {
  FixedFunction gl;
  BlackMaterial(gl);
  SetMaterial(gl, GL_DIFFUSE, {1, 1, 1, 1});
  // GL_NORMALIZE is off, so the length of the normal acts as brightness: a white surface facing
  // the light reads 0.5 here and 0.25 after the next normal.
  gl.normal(0, 0, 0.5F);
  gl.begin(GL_QUADS);
  gl.vertex(0, 0, 0);
  gl.vertex(1, 0, 0);
  gl.vertex(1, 1, 0);
  gl.normal(0, 0, 0.25F);
  gl.vertex(0, 1, 0);
  gl.end();
  std::vector<float> red;
  for (const gl11::FrameVertex& v : gl.frame().triangles) {
    red.push_back(v.colour[0]);
  }
  // The quad is emitted as vertices 0, 1, 2, 0, 2, 3, so only the last entry belongs to the vertex
  // drawn after the second normal. Exact comparison is possible because both values are powers of
  // two.
  EXPECT_EQ(red, (std::vector<float>{0.5F, 0.5F, 0.5F, 0.5F, 0.5F, 0.25F}));
}

TEST(Gl11Frames, AClearOfTheColourDropsWhatWasDrawnBeforeIt) {
  FixedFunction gl;
  gl.begin(GL_TRIANGLES);
  gl.vertex(0, 0, 0);
  gl.vertex(1, 0, 0);
  gl.vertex(0, 1, 0);
  gl.end();
  // Clearing the depth alone leaves the colours drawn so far on the screen, so the triangles must
  // stay in the frame; the clear of the colour below covers them.
  gl.clear(GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(gl.frame().triangles.size(), 3U);
  gl.clear(GL_COLOR_BUFFER_BIT);
  EXPECT_TRUE(gl.frame().triangles.empty());
  // The mask gathers the bits of both clears instead of keeping the latest.
  EXPECT_EQ(gl.frame().clearMask, GLbitfield{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT});
}

TEST(Gl11Frames, StartingTheNextKeepsTheStateAndEmptiesTheDrawing) {
  FixedFunction gl;
  gl.viewport(1, 2, 300, 200);
  gl.clearColour(0.5F, 0.5F, 0.75F, 1);
  gl.setEnabled(GL_DEPTH_TEST, true);
  gl.translate(0, 0, -5);
  gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.begin(GL_TRIANGLES);
  gl.vertex(0, 0, 0);
  gl.vertex(1, 0, 0);
  gl.vertex(0, 1, 0);
  gl.end();
  ASSERT_EQ(gl.frame().triangles.size(), 3U);

  // Separates two kinds of data: the triangles and the clear mask belong to one frame and start
  // empty, while viewport, clear colour, depth test and matrices are GL state and carry over.
  gl.startFrame();
  const gl11::Frame& f = gl.frame();
  EXPECT_TRUE(f.triangles.empty());
  EXPECT_EQ(f.clearMask, 0U);
  EXPECT_EQ(f.viewport.x, 1);
  EXPECT_EQ(f.viewport.y, 2);
  EXPECT_EQ(f.viewport.width, 300);
  EXPECT_EQ(f.viewport.height, 200);
  EXPECT_EQ(f.clearColour, (Vec4{0.5F, 0.5F, 0.75F, 1}));
  EXPECT_TRUE(f.depthTest);
  // Matrices are stored column by column, so the z of the translation is at column 3, row 2: 3 * 4
  // + 2 = 14.
  EXPECT_FLOAT_EQ(gl.modelview()[14], -5);
}

// One row of the error table. `call` is made between glBegin and glEnd, and `error` is GL_NO_ERROR
// for calls that are allowed there.
struct ErrorCase {
  const char* name;
  std::function<void(FixedFunction&)> call;
  GLenum error;
};

class Gl11Errors : public testing::TestWithParam<ErrorCase> {};

// A refused call leaves the state as it was: the probe triangle is still drawn, untransformed.
TEST_P(Gl11Errors, RefusedCallChangesNothing) {
  FixedFunction gl;
  gl.begin(GL_TRIANGLES);
  gl.vertex(1, 2, 3);
  // Made after the first vertex, so the triangle is already under way and has to be completed as
  // if the call had not happened. A nested glBegin that took effect would switch to quads, and
  // three vertices would then give nothing.
  GetParam().call(gl);
  gl.vertex(1, 2, 3);
  gl.vertex(1, 2, 3);
  gl.end();
  EXPECT_EQ(gl.takeError(), GetParam().error);
  // The first read cleared the error, so this one shows that nothing further is pending.
  EXPECT_EQ(gl.takeError(), GL_NO_ERROR);
  ASSERT_EQ(gl.frame().triangles.size(), 3U);
  // Looks at the last vertex because it was sent after the call: a translation that took effect
  // would put it at (2, 2, 3).
  ExpectColour(gl.frame().triangles[2].clip, {1, 2, 3, 1});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, Gl11Errors,
    testing::Values(
        ErrorCase{"MatrixInsideBeginEnd", [](FixedFunction& gl) { gl.translate(1, 0, 0); },
                  GL_INVALID_OPERATION},
        ErrorCase{"ModeInsideBeginEnd", [](FixedFunction& gl) { gl.matrixMode(GL_PROJECTION); },
                  GL_INVALID_OPERATION},
        ErrorCase{"BeginInsideBeginEnd", [](FixedFunction& gl) { gl.begin(GL_QUADS); },
                  GL_INVALID_OPERATION},
        ErrorCase{"EnableInsideBeginEnd",
                  [](FixedFunction& gl) { gl.setEnabled(GL_LIGHTING, true); },
                  GL_INVALID_OPERATION},
        ErrorCase{"LoadIdentityInsideBeginEnd", [](FixedFunction& gl) { gl.loadIdentity(); },
                  GL_INVALID_OPERATION},
        ErrorCase{"PushInsideBeginEnd", [](FixedFunction& gl) { gl.pushMatrix(); },
                  GL_INVALID_OPERATION},
        ErrorCase{"PopInsideBeginEnd", [](FixedFunction& gl) { gl.popMatrix(); },
                  GL_INVALID_OPERATION},
        ErrorCase{"ViewportInsideBeginEnd", [](FixedFunction& gl) { gl.viewport(0, 0, 10, 10); },
                  GL_INVALID_OPERATION},
        ErrorCase{"ClearInsideBeginEnd", [](FixedFunction& gl) { gl.clear(GL_COLOR_BUFFER_BIT); },
                  GL_INVALID_OPERATION},
        ErrorCase{"ClearColourInsideBeginEnd",
                  [](FixedFunction& gl) { gl.clearColour(1, 0, 0, 1); }, GL_INVALID_OPERATION},
        ErrorCase{"LightInsideBeginEnd",
                  [](FixedFunction& gl) {
                    gl.light(GL_LIGHT0, GL_DIFFUSE, Vec4{1, 0, 0, 1}.data());
                  },
                  GL_INVALID_OPERATION},
        ErrorCase{"ColourMaterialInsideBeginEnd",
                  [](FixedFunction& gl) { gl.colourMaterial(GL_FRONT_AND_BACK, GL_AMBIENT); },
                  GL_INVALID_OPERATION},
        ErrorCase{"ColourAndNormalAreAllowed",
                  [](FixedFunction& gl) {
                    // Both set current values that later vertices pick up, so they are legal
                    // between vertices; the positions checked afterwards are not affected.
                    gl.colour(1, 0, 0, 1);
                    gl.normal(1, 0, 0);
                  },
                  GL_NO_ERROR}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Paths the scene never takes are refused, as unknown enums are, instead of kept untested: a
// positional light (w != 0), the back face's material and colour tracking of the back face alone
// (there is no two-sided lighting), a scale by zero and a frustum on the modelview (either would
// need the inverse of a singular matrix). Each leaves the lighting as it was: a white diffuse
// surface under the default light from +z, then `after`.
struct RefusalCase {
  // One row of the refusal table. `call` must fail with `error`; `after` then makes valid calls
  // for rows whose state does not show in the probe by itself.
  const char* name;
  std::function<void(FixedFunction&)> call;
  GLenum error;
  std::function<void(FixedFunction&)> after;
  Vec3 normal;
  Vec4 colour;
};

class Gl11Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Gl11Refusals, LeaveTheLightingAsItWas) {
  FixedFunction gl;
  BlackMaterial(gl);
  SetMaterial(gl, GL_DIFFUSE, {1, 1, 1, 1});
  GetParam().call(gl);
  // Reading the error also clears it, so the check at the end covers only `after` and the probe.
  EXPECT_EQ(gl.takeError(), GetParam().error);
  GetParam().after(gl);
  ExpectColour(Probe(gl, GetParam().normal), GetParam().colour);
  EXPECT_EQ(gl.takeError(), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(
    Unused, Gl11Refusals,
    testing::Values(
        // A light at (0, 2, 0) would fall on the vertex at the origin from +y: 0.6, not 0.8.
        RefusalCase{"PositionalLight",
                    [](FixedFunction& gl) {
                      gl.light(GL_LIGHT0, GL_POSITION, Vec4{0, 4, 0, 2}.data());
                    },
                    GL_INVALID_VALUE,
                    [](FixedFunction&) {},
                    {0, 0.6F, 0.8F},
                    {0.8F, 0.8F, 0.8F, 1}},
        RefusalCase{"BackMaterial",
                    [](FixedFunction& gl) {
                      // Had it reached the front material, the surface would be blue alone instead
                      // of white.
                      gl.material(GL_BACK, GL_DIFFUSE, Vec4{0, 0, 1, 1}.data());
                    },
                    GL_INVALID_ENUM,
                    [](FixedFunction&) {},
                    {0, 0, 1},
                    {1, 1, 1, 1}},
        RefusalCase{"BackShininess",
                    [](FixedFunction& gl) {
                      // This call is valid and gives the shininess something to act on. With the
                      // exponent still 0 the sum is 0.8 + 1, clamped to 1; had 8 been taken, 0.8^8
                      // = 0.168 would give 0.968.
                      SetMaterial(gl, GL_SPECULAR, {1, 1, 1, 1});
                      const float shininess = 8;
                      gl.material(GL_BACK, GL_SHININESS, &shininess);
                    },
                    GL_INVALID_ENUM,
                    [](FixedFunction&) {},
                    {0, 0.6F, 0.8F},
                    {1, 1, 1, 1}},  // 0.8 diffuse + 0.8^0 specular, clamped
        // A scale by zero would leave no normal at all, and no diffuse light.
        RefusalCase{"ScaleByZero",
                    [](FixedFunction& gl) { gl.scale(1, 1, 0); },
                    GL_INVALID_VALUE,
                    [](FixedFunction&) {},
                    {0, 0, 1},
                    {1, 1, 1, 1}},
        // Onto the modelview a frustum would turn the normal; it stays on the projection only.
        RefusalCase{"PerspectiveOnTheModelview",
                    [](FixedFunction& gl) { gl.perspective(90, 1, 1, 3); },
                    GL_INVALID_OPERATION,
                    [](FixedFunction&) {},
                    {0, 0.6F, 0.8F},
                    {0.8F, 0.8F, 0.8F, 1}},
        // Tracking stays ambient and diffuse of both faces: 0.2 * colour + colour.
        RefusalCase{"BackColourMaterial",
                    [](FixedFunction& gl) { gl.colourMaterial(GL_BACK, GL_DIFFUSE); },
                    GL_INVALID_ENUM,
                    [](FixedFunction& gl) {
                      // Shows which properties are tracked: 0.2 * 0.5 + 0.5 = 0.6 for red. If the
                      // refused call had switched to diffuse alone, red would be 0.5.
                      gl.setEnabled(GL_COLOR_MATERIAL, true);
                      gl.colour(0.5F, 0.25F, 0, 1);
                    },
                    {0, 0, 1},
                    {0.6F, 0.3F, 0, 1}}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(Gl11Errors, UnknownEnumsAreRefused) {
  FixedFunction gl;
  // The error is read after each call, since an unread one would hide those that follow.
  gl.setEnabled(GL_CULL_FACE, true);
  EXPECT_EQ(gl.takeError(), GL_INVALID_ENUM);
  gl.matrixMode(GL_TEXTURE);
  EXPECT_EQ(gl.takeError(), GL_INVALID_ENUM);
  gl.light(GL_LIGHT0, GL_SPOT_CUTOFF, Vec4{45, 0, 0, 0}.data());
  EXPECT_EQ(gl.takeError(), GL_INVALID_ENUM);
  // Lights are numbered from 0, so this is the first one past the end.
  gl.light(GL_LIGHT0 + FixedFunction::kLights, GL_DIFFUSE, Vec4{1, 1, 1, 1}.data());
  EXPECT_EQ(gl.takeError(), GL_INVALID_ENUM);
  gl.material(GL_FRONT, GL_COLOR_INDEXES, Vec4{1, 1, 1, 1}.data());
  EXPECT_EQ(gl.takeError(), GL_INVALID_ENUM);
  // Shininess is a single number and not a colour, so it cannot follow the current colour.
  gl.colourMaterial(GL_FRONT, GL_SHININESS);
  EXPECT_EQ(gl.takeError(), GL_INVALID_ENUM);
  // A refused glBegin opens nothing: the vertices below belong to no primitive and leave no
  // triangles.
  gl.begin(GL_LINES);
  EXPECT_EQ(gl.takeError(), GL_INVALID_ENUM);
  gl.vertex(0, 0, 0);
  gl.vertex(1, 0, 0);
  gl.vertex(0, 1, 0);
  gl.end();
  EXPECT_EQ(gl.takeError(), GL_INVALID_OPERATION);  // glEnd without a glBegin
  EXPECT_TRUE(gl.frame().triangles.empty());
  // The range is 0 to 128, so this is just beyond its upper end.
  const float tooShiny = 129;
  gl.material(GL_FRONT, GL_SHININESS, &tooShiny);
  EXPECT_EQ(gl.takeError(), GL_INVALID_VALUE);
  // Refused as a whole; the width checked below is still the 0 of a new FixedFunction.
  gl.viewport(0, 0, -1, 10);
  EXPECT_EQ(gl.takeError(), GL_INVALID_VALUE);
  EXPECT_EQ(gl.frame().viewport.width, 0);
  // One unknown bit refuses the entire call, so even the valid colour bit is not recorded in the
  // mask.
  gl.clear(GL_COLOR_BUFFER_BIT | 0x1U);
  EXPECT_EQ(gl.takeError(), GL_INVALID_VALUE);
  EXPECT_EQ(gl.frame().clearMask, 0U);
}

TEST(Gl11Errors, TheFirstErrorIsKeptUntilRead) {
  FixedFunction gl;
  gl.popMatrix();
  // This second error is dropped and not queued, which is why the read after the first finds
  // nothing.
  gl.setEnabled(GL_CULL_FACE, true);
  EXPECT_EQ(gl.takeError(), GL_STACK_UNDERFLOW);
  EXPECT_EQ(gl.takeError(), GL_NO_ERROR);
}

}  // namespace
