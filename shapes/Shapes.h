// The shape library: vertex, face and normal tables of the tetrahedron, cube, dodecahedron and
// icosahedron, and the routines that emit them as OpenGL primitives with one normal per face.
// It never touches matrices, colours, materials or enable flags.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>

struct Vec3 {
  float x;
  float y;
  float z;
  [[nodiscard]] const float* data() const { return &x; }
};
static_assert(sizeof(Vec3) == 3 * sizeof(float));

using Index = std::int32_t;
using Triangle = std::array<Index, 3>;

// out = a - b
void VecDiff(Vec3& out, float ax, float ay, float az, float bx, float by, float bz);
// out = a x b; out may be a or b
void VecCross(const Vec3& a, const Vec3& b, Vec3& out);
// v / |v| in place; no guard against a zero length
void VecNormalize(Vec3& v);

void EmitFaceTriangle(const Vec3& p, const Vec3& q, const Vec3& r, GLenum mode);
void EmitSphereTriangle(const Vec3& A, const Vec3& B, const Vec3& C, GLenum mode);
void DrawTableTriangle(int i, const Vec3* vertices, const Triangle* faces, GLenum mode);
void EmitPentagon(Index a, Index b, Index c, Index d, Index e, GLenum mode);
void EmitCube(float s, GLenum mode);
void DrawTetrahedron(GLenum mode);
void DrawIcosahedron(GLenum mode);
void DrawDodecahedron(GLenum mode);

// Fills the dodecahedron's vertex table; run once at start-up, before anything is drawn.
void FillDodecahedronTable();

void DrawSolidTetrahedron();
void DrawSolidCube(double size);
void DrawSolidDodecahedron();
void DrawSolidIcosahedron();

namespace shapes {

constexpr float T = 1.7320508F;
constexpr float X = 0.52573109F;
constexpr float Z = 0.85065079F;

constexpr std::array<Vec3, 4> kTetrahedronVertices{
    {{T, T, T}, {T, -T, -T}, {-T, T, -T}, {-T, -T, T}}};
constexpr std::array<Triangle, 4> kTetrahedronFaces{{{0, 1, 3}, {2, 1, 0}, {3, 2, 0}, {1, 2, 3}}};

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

constexpr std::array<Vec3, 6> kCubeNormals{
    {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
constexpr std::array<std::array<Index, 4>, 6> kCubeFaces{
    {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3}}};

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
const std::array<Vec3, 20>& DodecahedronVertices();

}  // namespace shapes
