// Emitters of the shape library. Intermediate sums run in extended precision (long double) and
// every stored result is rounded to single, so the emitted floats are reproducible to the bit.
#include "Shapes.h"

#include <cmath>
#include <span>

namespace {

// WebAssembly has no extended type: its long double is a 128-bit float in software, whose
// routines were most of the browser build's work in a frame. There the sums run in double,
// which rounds every value this library emits to the same single (tests/shapes/SameFloats.cmake
// compares all of them with the long double build's).
#if defined(__wasm__) || defined(PLATONIC_SHAPES_SUMS_IN_DOUBLE)
using Ext = double;
#else
using Ext = long double;
#endif

// Callers widen an operand to Ext before the arithmetic, so an expression is rounded once, here,
// and not after each product or sum. Dropping an Ext{...} at a call site can change the last bit
// of an emitted float.
float single(Ext v) { return static_cast<float>(v); }

constexpr float T = 1.7320508F;
constexpr float X = 0.52573109F;
constexpr float Z = 0.85065079F;

// These corners lie at distance 3 from the origin, since (T, T, T) has length sqrt(3 * 3). Only
// their directions matter: EmitSphereTriangle projects them to distance 1, which turns T into
// about 0.577.
constexpr std::array<Vec3, 4> kTetrahedronVertices{
    {{T, T, T}, {T, -T, -T}, {-T, T, -T}, {-T, -T, T}}};
// Rows run clockwise seen from outside, because EmitSphereTriangle swaps the last two corners. Row
// {0, 1, 3} is emitted as 0, 3, 1, whose normal points along (1, -1, 1), away from the centre.
constexpr std::array<Triangle, 4> kTetrahedronFaces{{{0, 1, 3}, {2, 1, 0}, {3, 2, 0}, {1, 2, 3}}};

// X * X + Z * Z is 1 to single precision, so these corners are already on the unit sphere and the
// later projection hardly moves them.
constexpr std::array<Vec3, 12> kIcosahedronVertices{{{-X, 0, Z},
                                                     {X, 0, Z},
                                                     {-X, 0, -Z},
                                                     {X, 0, -Z},
                                                     {0, Z, X},
                                                     {0, Z, -X},
                                                     {0, -Z, X},
                                                     {0, -Z, -X},
                                                     {Z, X, 0},
                                                     {-Z, X, 0},
                                                     {Z, -X, 0},
                                                     {-Z, -X, 0}}};
constexpr std::array<Triangle, 20> kIcosahedronFaces{
    {{0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
     {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
     {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}}};

// Corner k of the cube as the signs of its coordinates; times half the edge it is the corner.
constexpr std::array<Vec3, 8> kCubeCornerSigns{{{-1, -1, -1},
                                                {-1, -1, 1},
                                                {-1, 1, 1},
                                                {-1, 1, -1},
                                                {1, -1, -1},
                                                {1, -1, 1},
                                                {1, 1, 1},
                                                {1, 1, -1}}};
// Row i is the outward normal of row i of kCubeFaces, so the two tables must be reordered
// together. For example, corners 3, 2, 6, 7 all have y = +1 and row 1 is (0, 1, 0).
constexpr std::array<Vec3, 6> kCubeNormals{
    {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
constexpr std::array<std::array<Index, 4>, 6> kCubeFaces{
    {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3}}};

// Each row walks round its pentagon, so neighbours in the row share an edge. The order also sets
// the normal: for 0, 1, 9 the cross product in EmitPentagon is (0, 2a(b - 1), 2a), which points
// outwards.
constexpr std::array<std::array<Index, 5>, 12> kPentagons{{{0, 1, 9, 16, 5},
                                                           {1, 0, 3, 18, 7},
                                                           {1, 7, 11, 10, 9},
                                                           {11, 7, 18, 19, 6},
                                                           {8, 17, 16, 9, 10},
                                                           {2, 14, 15, 6, 19},
                                                           {2, 13, 12, 4, 14},
                                                           {2, 19, 18, 3, 13},
                                                           {3, 0, 5, 12, 13},
                                                           {6, 15, 8, 10, 11},
                                                           {4, 17, 8, 15, 14},
                                                           {4, 12, 5, 16, 17}}};

// Written once by FillDodecahedronTable, read-only afterwards.
std::array<Vec3, 20> dodecahedronVertices{};

}  // namespace

void VecDiff(Vec3& out, float ax, float ay, float az, float bx, float by, float bz) {
  out.x = single(Ext{ax} - bx);
  out.y = single(Ext{ay} - by);
  out.z = single(Ext{az} - bz);
}

void VecCross(const Vec3& a, const Vec3& b, Vec3& out) {
  // The copies allow the aliasing: EmitFaceTriangle passes f as both operand and result, and
  // without them the write to out.x would spoil the next two lines.
  const Vec3 u = a;
  const Vec3 v = b;
  out.x = single(Ext{u.y} * v.z - Ext{v.y} * u.z);
  out.y = single(Ext{u.z} * v.x - Ext{v.z} * u.x);
  out.z = single(Ext{u.x} * v.y - Ext{v.x} * u.y);
}

void VecNormalize(Vec3& v) {
  const float d = single(std::sqrt(Ext{v.x} * v.x + Ext{v.y} * v.y + Ext{v.z} * v.z));
  // Multiplies by a reciprocal that is itself rounded to single, whereas projectToSphere divides
  // by the length. The two can differ in the last bit, so they are not interchangeable. A zero
  // vector gives 0 times infinity, a NaN.
  const float s = single(Ext{1} / d);
  v.x = single(Ext{v.x} * s);
  v.y = single(Ext{v.y} * s);
  v.z = single(Ext{v.z} * s);
}

// The normal is (p - q) x (q - r), which equals (q - p) x (r - q), so it points to the side from
// which p, q, r run counter-clockwise. The corners must not lie on one line, or the normal has no
// length.
void EmitFaceTriangle(const Vec3& p, const Vec3& q, const Vec3& r, GLenum mode) {
  Vec3 e{};
  Vec3 f{};
  VecDiff(e, p.x, p.y, p.z, q.x, q.y, q.z);
  VecDiff(f, q.x, q.y, q.z, r.x, r.y, r.z);
  VecCross(e, f, f);
  VecNormalize(f);
  glBegin(mode);
  glNormal3fv(f.data());
  glVertex3fv(p.data());
  glVertex3fv(q.data());
  glVertex3fv(r.data());
  glEnd();
}

namespace {

// Divides v by its length, the length rounded to single first.
void projectToSphere(Vec3& v) {
  const float len = single(std::sqrt(Ext{v.x} * v.x + Ext{v.y} * v.y + Ext{v.z} * v.z));
  v.x = single(Ext{v.x} / len);
  v.y = single(Ext{v.y} / len);
  v.z = single(Ext{v.z} / len);
}

// With integer weights that add up to depth, this is the point at those barycentric coordinates.
// At depth 1 one weight is 1 and the others 0, so the result is one of the three corners
// unchanged.
Vec3 weighted(int wa, int wb, int wc, const Vec3& A, const Vec3& B, const Vec3& C, int depth) {
  const auto comp = [&](float a, float b, float c) {
    return single((Ext(wa) * a + Ext(wb) * b + Ext(wc) * c) / depth);
  };
  return {comp(A.x, B.x, C.x), comp(A.y, B.y, C.y), comp(A.z, B.z, C.z)};
}

}  // namespace

void EmitSphereTriangle(const Vec3& A, const Vec3& B, const Vec3& C, GLenum mode) {
  // A barycentric subdivision fixed at depth 1: one triangle, corners projected onto the sphere.
  constexpr int depth = 1;
  for (int i = 0; i < depth; ++i) {
    for (int j = 0; i + j < depth; ++j) {
      // The loop bounds keep i + j below depth, so k is at least 1 and k - 1 below is never
      // negative.
      const int k = depth - i - j;
      Vec3 w0 = weighted(i, j, k, A, B, C, depth);
      Vec3 w1 = weighted(i + 1, j, k - 1, A, B, C, depth);
      Vec3 w2 = weighted(i, j + 1, k - 1, A, B, C, depth);
      projectToSphere(w0);
      projectToSphere(w1);
      projectToSphere(w2);
      // At depth 1 the only pass has i = 0, j = 0, k = 1, so w0 comes from C, w1 from A and w2
      // from B. The triangle goes out as A, C, B, the reverse of the order passed in, and its
      // normal follows that order.
      EmitFaceTriangle(w1, w0, w2, mode);
    }
  }
}

// Nothing is range-checked: i must be a row of faces, and that row's indices must be valid in
// vertices.
void DrawTableTriangle(int i, const Vec3* vertices, const Triangle* faces, GLenum mode) {
  const Triangle face = faces[i];
  const Vec3 x0 = vertices[face[0]];
  const Vec3 x1 = vertices[face[1]];
  const Vec3 x2 = vertices[face[2]];
  EmitSphereTriangle(x0, x1, x2, mode);
}

void EmitPentagon(Index a, Index b, Index c, Index d, Index e, GLenum mode) {
  const auto& V = dodecahedronVertices;
  Vec3 d1{};
  Vec3 d2{};
  Vec3 n{};
  // The first three corners are enough for the normal because the five lie in one plane. Until
  // FillDodecahedronTable has run, every vertex is zero and the normal comes out as NaN.
  VecDiff(d1, V[a].x, V[a].y, V[a].z, V[b].x, V[b].y, V[b].z);
  VecDiff(d2, V[b].x, V[b].y, V[b].z, V[c].x, V[c].y, V[c].z);
  VecCross(d1, d2, n);
  VecNormalize(n);
  glBegin(mode);
  glNormal3fv(n.data());
  glVertex3fv(V[a].data());
  glVertex3fv(V[b].data());
  glVertex3fv(V[c].data());
  glVertex3fv(V[d].data());
  glVertex3fv(V[e].data());
  glEnd();
}

void EmitCube(float s, GLenum mode) {
  // The corners are the signs times half the edge: for s = 2, h is 1 and corner 6 is (1, 1, 1), at
  // distance sqrt(3) from the centre.
  const float h = s / 2;
  std::array<Vec3, 8> corner{};
  for (std::size_t k = 0; k < corner.size(); ++k) {
    const Vec3& sign = kCubeCornerSigns[k];
    corner[k] = {sign.x * h, sign.y * h, sign.z * h};
  }
  for (std::size_t i = 0; i < kCubeFaces.size(); ++i) {
    // Each face has its own glBegin and glEnd, so a mode that joins its vertices, such as a fan,
    // does not run on into the next face.
    glBegin(mode);
    glNormal3fv(kCubeNormals[i].data());
    for (const Index j : kCubeFaces[i]) {
      glVertex3fv(corner[static_cast<std::size_t>(j)].data());
    }
    glEnd();
  }
}

namespace {

// Every face of a triangle-face solid, in table order.
void drawTriangleList(std::span<const Vec3> vertices, std::span<const Triangle> faces,
                      GLenum mode) {
  for (int i = 0; i < static_cast<int>(faces.size()); ++i) {
    DrawTableTriangle(i, vertices.data(), faces.data(), mode);
  }
}

}  // namespace

void DrawTetrahedron(GLenum mode) {
  drawTriangleList(kTetrahedronVertices, kTetrahedronFaces, mode);
}

void DrawIcosahedron(GLenum mode) {
  drawTriangleList(kIcosahedronVertices, kIcosahedronFaces, mode);
}

void DrawDodecahedron(GLenum mode) {
  // Unlike the triangle solids, these vertices are not projected onto the unit sphere: they are
  // emitted at the size the table gives them.
  for (const auto& p : kPentagons) {
    EmitPentagon(p[0], p[1], p[2], p[3], p[4], mode);
  }
}

void FillDodecahedronTable() {
  const Ext root5 = std::sqrt(Ext{5});
  // a comes to about 0.618 and b to about 1.618. As a * a + b * b is 3, the twelve vertices made
  // from a and b are as far from the centre as the eight with coordinates of 1, sqrt(3).
  const float a = single(std::sqrt(2 / (3 + root5)));
  const float b = single(1 + std::sqrt(6 / (3 + root5) - 2 + 2 * std::sqrt(2 / (3 + root5))));
  // The order is fixed by kPentagons, which refers to these positions by number. Moving an entry
  // would need the same change there.
  dodecahedronVertices = {{{-a, 0, b}, {a, 0, b},   {-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1},
                           {-1, 1, 1}, {1, -1, -1}, {1, -1, 1},   {1, 1, -1},  {1, 1, 1},
                           {b, a, 0},  {b, -a, 0},  {-b, a, 0},   {-b, -a, 0}, {-a, 0, -b},
                           {a, 0, -b}, {0, b, a},   {0, b, -a},   {0, -b, a},  {0, -b, -a}}};
}

void DrawSolidTetrahedron() { DrawTetrahedron(GL_TRIANGLES); }

void DrawSolidCube(double size) { EmitCube(static_cast<float>(size), GL_QUADS); }

// A fan from the first corner fills the pentagon with three triangles, which works because the
// face is convex.
void DrawSolidDodecahedron() { DrawDodecahedron(GL_TRIANGLE_FAN); }

void DrawSolidIcosahedron() { DrawIcosahedron(GL_TRIANGLES); }
