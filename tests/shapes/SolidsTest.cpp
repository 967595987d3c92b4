// The four solids of the shape library as they reach OpenGL: primitive modes and pairing, face
// counts, exact corners of chosen faces, and the geometry every face must have.
#include "CallLog.h"
#include "Primitives.h"
#include "shapes/Shapes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// The dodecahedron table is filled before each recording, whichever solid is drawn. Clearing the
// log after that and just before draw() leaves nothing but the solid's own calls to parse.
std::vector<Primitive> recordPrimitives(void (*draw)()) {
  FillDodecahedronTable();
  calllog::Clear();
  draw();
  return ParsePrimitives(calllog::Take());
}

// Gives the cube the argument-free signature the table needs. An edge of 2 puts its corners at
// plus and minus 1.
void drawCube() { DrawSolidCube(2.0); }

// The corner count is that of one primitive, so a pentagon drawn as a fan counts 5 and not the 9
// corners of its three triangles.
struct Solid {
  const char* name;
  void (*draw)();
  double mode;
  std::size_t faces;
  std::size_t cornersPerFace;
};

const Solid kSolids[] = {
    {"tetrahedron", DrawSolidTetrahedron, GL_TRIANGLES, 4, 3},
    {"cube", drawCube, GL_QUADS, 6, 4},
    {"dodecahedron", DrawSolidDodecahedron, GL_TRIANGLE_FAN, 12, 5},
    {"icosahedron", DrawSolidIcosahedron, GL_TRIANGLES, 20, 3},
};

class EverySolid : public testing::TestWithParam<Solid> {};

INSTANTIATE_TEST_SUITE_P(Shapes, EverySolid, testing::ValuesIn(kSolids),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EverySolid, EmitsOnePairedPrimitivePerFaceWithOneNormal) {
  // ParsePrimitives also fails on any matrix, colour, material or enable call in between.
  const auto prims = recordPrimitives(GetParam().draw);
  // A wrong count stops the test here, before any face is indexed.
  ASSERT_EQ(prims.size(), GetParam().faces);
  for (std::size_t i = 0; i < prims.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "face " << i);
    EXPECT_EQ(prims[i].mode, GetParam().mode);
    EXPECT_EQ(prims[i].normals.size(), 1U);
    EXPECT_EQ(prims[i].vertices.size(), GetParam().cornersPerFace);
  }
}

TEST_P(EverySolid, NormalsAreUnitOutwardAndMatchTheWinding) {
  const auto prims = recordPrimitives(GetParam().draw);
  ASSERT_EQ(prims.size(), GetParam().faces);
  for (std::size_t i = 0; i < prims.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "face " << i);
    const Primitive& p = prims[i];
    ASSERT_EQ(p.normals.size(), 1U);
    ASSERT_GE(p.vertices.size(), 3U);
    const Vec3d& n = p.normals[0];
    EXPECT_NEAR(Length(n), 1.0, 1e-6);
    // The solids are centred on the origin, so a face's centroid points outwards. The smallest
    // distance, the tetrahedron's, is about 0.33, well above the limit of 0.1.
    EXPECT_GT(Dot(n, Centroid(p.vertices)), 0.1) << "normal points towards the origin";
    // Counter-clockwise seen from outside: the corners' own turn agrees with the normal.
    const Vec3d turn = Cross(Sub(p.vertices[1], p.vertices[0]), Sub(p.vertices[2], p.vertices[0]));
    // For the cube's first face the edges from corner 0 are (0, 0, 2) and (0, 2, 2). Their cross
    // product is (-4, 0, 0), and its dot product with the normal (-1, 0, 0) is 4. Reversed corners
    // would give -4.
    EXPECT_GT(Dot(turn, n), 0.0);
  }
}

TEST(Cube, FirstFaceIsMinusXWithCornersAtUnitDistance) {
  const auto prims = recordPrimitives(drawCube);
  ASSERT_EQ(prims.size(), 6U);
  EXPECT_EQ(prims[0].normals, (std::vector<Vec3d>{{-1, 0, 0}}));
  EXPECT_EQ(prims[0].vertices,
            (std::vector<Vec3d>{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}));
}

TEST(Cube, EdgeLengthSetsCornersAndEachFaceLiesOnItsAxisPlane) {
  // The half edges 1, 0.5 and 1.5 are exact in binary, so the corners can be compared without a
  // tolerance.
  for (const double size : {2.0, 1.0, 3.0}) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    calllog::Clear();
    DrawSolidCube(size);
    const auto prims = ParsePrimitives(calllog::Take());
    ASSERT_EQ(prims.size(), 6U);
    const double h = size / 2;
    std::map<Vec3d, int> normalsSeen;
    for (const Primitive& p : prims) {
      ASSERT_EQ(p.normals.size(), 1U);
      ++normalsSeen[p.normals[0]];
      for (const Vec3d& v : p.vertices) {
        for (const double c : v) {
          EXPECT_EQ(std::abs(c), h);
        }
        // The dot product with an axis normal is the corner's distance along that axis, so
        // equality with h puts the whole face on its plane.
        EXPECT_EQ(Dot(v, p.normals[0]), h);
      }
    }
    // Six faces and six distinct keys mean that no normal occurs twice.
    EXPECT_EQ(normalsSeen.size(), 6U) << "the six faces need six different axis normals";
  }
}

TEST(Tetrahedron, CornersOnUnitSphereAndFirstFaceAsProjected) {
  const auto prims = recordPrimitives(DrawSolidTetrahedron);
  ASSERT_EQ(prims.size(), 4U);
  const double r = 1 / std::sqrt(3.0);
  for (const Primitive& p : prims) {
    for (const Vec3d& v : p.vertices) {
      EXPECT_NEAR(Length(v), 1.0, 1e-6);
      for (const double c : v) {
        EXPECT_NEAR(std::abs(c), r, 1e-6);
      }
    }
  }
  // The corner this face leaves out is (-r, r, -r). The face lies opposite it, so the normal below
  // is that corner negated: (r, -r, r).
  const Vec3d expected[] = {{r, r, r}, {-r, -r, r}, {r, -r, -r}};
  ASSERT_EQ(prims[0].vertices.size(), 3U);
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t m = 0; m < 3; ++m) {
      EXPECT_NEAR(prims[0].vertices[k][m], expected[k][m], 1e-6) << "corner " << k;
    }
  }
  const Vec3d normal{r, -r, r};
  for (std::size_t m = 0; m < 3; ++m) {
    // at(0) throws if the face has no normal, which fails the test instead of reading past the
    // end.
    EXPECT_NEAR(prims[0].normals.at(0)[m], normal[m], 1e-6);
  }
}

// A table vertex divided by its length, the length rounded to single first. The result is
// kept in a float struct and widened afterwards so every rounding to single really happens.
Vec3 projectedSingle(float x, float y, float z) {
  using Ext = long double;
  // Rounding the length before the division can change the last bit of the quotients, and the
  // icosahedron test compares these exactly.
  const auto len = static_cast<float>(std::sqrt(Ext{x} * x + Ext{y} * y + Ext{z} * z));
  return {static_cast<float>(Ext{x} / len), static_cast<float>(Ext{y} / len),
          static_cast<float>(Ext{z} / len)};
}
Vec3d projected(float x, float y, float z) {
  const Vec3 v = projectedSingle(x, y, z);
  return {v.x, v.y, v.z};
}

TEST(Icosahedron, FirstFaceIsVertices0_1_4ProjectedBitForBit) {
  // X and Z are the two non-zero coordinates of each table vertex used here. Their squares add up
  // to about 1, so projecting moves a vertex by rounding amounts at most.
  const float X = 0.52573109F;
  const float Z = 0.85065079F;
  const auto prims = recordPrimitives(DrawSolidIcosahedron);
  ASSERT_EQ(prims.size(), 20U);
  const std::vector<Vec3d> expected{projected(-X, 0, Z), projected(X, 0, Z), projected(0, Z, X)};
  EXPECT_EQ(prims[0].vertices, expected);

  ASSERT_EQ(prims[0].normals.size(), 1U);
  const Vec3d& n = prims[0].normals[0];
  // The edges from the first corner are (2X, 0, 0) and (X, Z, X - Z). Their cross product is 2X
  // times (0, Z - X, Z), and the factor drops out on normalising, leaving about (0, 0.357, 0.934).
  const Vec3d direction{0, double(Z) - X, Z};
  EXPECT_EQ(n[0], 0.0);
  for (std::size_t m = 1; m < 3; ++m) {
    EXPECT_NEAR(n[m], direction[m] / Length(direction), 1e-6);
  }
  for (const Primitive& p : prims) {
    for (const Vec3d& v : p.vertices) {
      EXPECT_NEAR(Length(v), 1.0, 1e-6);
    }
  }
}

// Alpha and beta of the dodecahedron as the table is meant to hold them: extended precision,
// rounded once to single.
struct Golden {
  float a;
  float b;
};
Golden golden() {
  using Ext = long double;
  const Ext root5 = std::sqrt(Ext{5});
  // q is about 0.381966, and its root gives a as 0.618034. For b, 1.145898 - 2 + 1.236068 is again
  // 0.381966, so b is 1 + 0.618034.
  const Ext q = 2 / (3 + root5);
  return {static_cast<float>(std::sqrt(q)),
          static_cast<float>(1 + std::sqrt(6 / (3 + root5) - 2 + 2 * std::sqrt(q)))};
}

TEST(DodecahedronTable, HoldsAlphaAndBetaInTheDesignedLayout) {
  FillDodecahedronTable();
  const auto [a, b] = golden();
  EXPECT_NEAR(a, 0.618034, 1e-6);
  EXPECT_NEAR(b, 1.618034, 1e-6);
  // Entries 2 to 9 are the corners of a cube of edge 2; the others combine 0, a and b. As a² + b²
  // is 3, all twenty lie at the same distance from the origin, the square root of 3.
  const Vec3 expected[20] = {{-a, 0, b}, {a, 0, b},   {-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1},
                             {-1, 1, 1}, {1, -1, -1}, {1, -1, 1},   {1, 1, -1},  {1, 1, 1},
                             {b, a, 0},  {b, -a, 0},  {-b, a, 0},   {-b, -a, 0}, {-a, 0, -b},
                             {a, 0, -b}, {0, b, a},   {0, b, -a},   {0, -b, a},  {0, -b, -a}};
  // EmitPentagon passes table entries to glVertex3fv as they are stored: read the table back
  // through it, five entries per call in index order.
  calllog::Clear();
  // These four calls only read the table and are not faces of the solid. Entry i comes back as
  // vertex i % 5 of primitive i / 5: entry 13 is vertex 3 of primitive 2.
  for (Index first = 0; first < 20; first += 5) {
    EmitPentagon(first, first + 1, first + 2, first + 3, first + 4, GL_TRIANGLE_FAN);
  }
  const auto prims = ParsePrimitives(calllog::Take());
  ASSERT_EQ(prims.size(), 4U);
  for (std::size_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(testing::Message() << "vertex " << i);
    const Vec3d& entry = prims[i / 5].vertices.at(i % 5);
    EXPECT_EQ(entry[0], expected[i].x);
    EXPECT_EQ(entry[1], expected[i].y);
    EXPECT_EQ(entry[2], expected[i].z);
  }
}

TEST(Dodecahedron, PentagonsAreFlatRegularAndCoverEveryCornerThreeTimes) {
  const auto prims = recordPrimitives(DrawSolidDodecahedron);
  ASSERT_EQ(prims.size(), 12U);
  // Entries 0 and 1 of the table, (-a, 0, b) and (a, 0, b), are neighbours, so the edge is 2a,
  // about 1.236.
  const double edge = 2 * double(golden().a);
  std::map<Vec3d, int> uses;
  for (std::size_t i = 0; i < prims.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "pentagon " << i);
    const Primitive& p = prims[i];
    ASSERT_EQ(p.vertices.size(), 5U);
    ASSERT_EQ(p.normals.size(), 1U);
    const Vec3d& n = p.normals[0];
    EXPECT_NEAR(Length(n), 1.0, 2e-7);
    EXPECT_GT(Dot(n, Centroid(p.vertices)), 0.0);
    for (std::size_t k = 0; k < 5; ++k) {
      // Corners serve as exact map keys. This works because every face passes the same stored
      // table values, so a shared corner is identical bit for bit.
      ++uses[p.vertices[k]];
      EXPECT_NEAR(Dot(n, Sub(p.vertices[k], p.vertices[0])), 0.0, 1e-5) << "corner " << k;
      // The modulo closes the outline: the edge from corner 4 leads back to corner 0.
      EXPECT_NEAR(Length(Sub(p.vertices[(k + 1) % 5], p.vertices[k])), edge, 1e-5)
          << "edge from corner " << k;
    }
  }
  // Twelve pentagons have 60 corners in all, and 20 distinct ones used three times each account
  // for them.
  EXPECT_EQ(uses.size(), 20U);
  for (const auto& [corner, count] : uses) {
    EXPECT_EQ(count, 3) << corner[0] << ' ' << corner[1] << ' ' << corner[2];
  }
}

}  // namespace
