// The shape library: the tetrahedron, cube, dodecahedron and icosahedron emitted as OpenGL
// primitives with one normal per face. It never touches matrices, colours, materials or enable
// flags. The octahedron is not here: the scene draws it itself (scene/Scene.h).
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
// One pentagon by indices into the dodecahedron's vertex table.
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
