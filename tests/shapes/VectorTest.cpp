// The shape library's vector helpers: difference, cross product (also in place) and
// normalisation.
#include "shapes/Shapes.h"

#include <gtest/gtest.h>

namespace {

// Runs the vector helpers on small inputs and compares each component of the result. Difference
// and cross product must match exactly through expectSame, while normalisation is allowed the few
// units in the last place that EXPECT_FLOAT_EQ tolerates. The aliasing test takes the helper's own
// result in a separate output as its reference, so the values themselves rest on the product test
// before it.
void expectSame(const Vec3& actual, const Vec3& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

TEST(VecDiff, SubtractsComponentwise) {
  // Nonzero start values expose a component that is never written, above all z, whose expected
  // result is -1 - (-1) = 0.
  Vec3 out{9, 9, 9};
  VecDiff(out, 5, 3, -1, 1, 4, -1);
  expectSame(out, {4, -1, 0});
}

TEST(VecNormalize, ScalesToUnitLength) {
  struct Case {
    Vec3 in;
    Vec3 expected;
  };
  // 1/5 is not exact in single, so (3, 0, 4) checks the reciprocal route only approximately.
  const Case cases[] = {
      {{0, 0, 2}, {0, 0, 1}}, {{-8, 0, 0}, {-1, 0, 0}}, {{3, 0, 4}, {0.6F, 0, 0.8F}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << ' ' << c.in.y << ' ' << c.in.z);
    Vec3 v = c.in;
    VecNormalize(v);
    EXPECT_FLOAT_EQ(v.x, c.expected.x);
    EXPECT_FLOAT_EQ(v.y, c.expected.y);
    EXPECT_FLOAT_EQ(v.z, c.expected.z);
  }
}

TEST(VecCross, ComputesRightHandedProduct) {
  Vec3 out{};
  VecCross({1, 0, 0}, {0, 1, 0}, out);
  expectSame(out, {0, 0, 1});
  VecCross({1, 2, 3}, {4, 5, 6}, out);
  expectSame(out, {-3, 6, -3});
}

TEST(VecCross, OutputMayAliasEitherInput) {
  const Vec3 pairs[][2] = {{{1, 2, 3}, {4, 5, 6}},
                           {{0.3F, -1.7F, 2.9F}, {-0.52573109F, 0.85065079F, 0.1F}},
                           {{-2, 0, 0}, {0.5F, -0.8F, 0.3F}}};
  for (const auto& pair : pairs) {
    const Vec3& a = pair[0];
    const Vec3& b = pair[1];
    SCOPED_TRACE(testing::Message() << a.x << ' ' << a.y << ' ' << a.z);
    Vec3 separate{};
    VecCross(a, b, separate);

    Vec3 intoA = a;
    // If x were stored before y is computed, the first pair would give y = 3*4 - (-3)*6 = 30
    // instead of 6.
    VecCross(intoA, b, intoA);
    expectSame(intoA, separate);

    Vec3 intoB = b;
    VecCross(a, intoB, intoB);
    expectSame(intoB, separate);
  }
}

}  // namespace
