// The matrix and vector arithmetic of the fixed-function pipeline in single precision: 4x4
// matrices stored column-major as OpenGL stores them, the matrices glTranslate, glRotate,
// glScale and gluPerspective multiply in, and the inverse that transforms normals.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace gl11 {

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
// Column-major, as OpenGL stores a matrix: element (row r, column c) is at 4 * c + r.
using Matrix = std::array<float, 16>;
// A 3x3 block, row-major: element (row r, column c) is at 3 * r + c.
using Matrix3 = std::array<float, 9>;

inline constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline constexpr std::size_t Index(int row, int column) {
  return (4 * static_cast<std::size_t>(column)) + static_cast<std::size_t>(row);
}
inline float& At(Matrix& m, int row, int column) { return m[Index(row, column)]; }
inline float At(const Matrix& m, int row, int column) { return m[Index(row, column)]; }

// a times b: b acts first on a vector.
Matrix Product(const Matrix& a, const Matrix& b);
Vec4 Transform(const Matrix& m, const Vec4& v);

float Dot3(const Vec3& a, const Vec3& b);
// v times the reciprocal of its length; a zero vector stays zero.
Vec3 Normalized(const Vec3& v);

Matrix Translation(float x, float y, float z);
Matrix Scaling(float x, float y, float z);
// A turn of `angle` degrees about (x, y, z), as Mesa builds it; none about a zero axis.
std::optional<Matrix> Rotation(float angle, float x, float y, float z);
// gluPerspective's matrix, computed in double and kept in floats; none for a degenerate frustum.
std::optional<Matrix> Perspective(double fovy, double aspect, double zNear, double zFar);

// Inverse of the upper-left 3x3 block by its adjugate; the block must not be singular.
Matrix3 Inverse3(const Matrix& m);

}  // namespace gl11
