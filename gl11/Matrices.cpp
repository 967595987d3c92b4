// The pipeline's matrices, each computed in the order Mesa computes it, so that the products
// round as the desktop's do.
#include "Matrices.h"

#include <cmath>
#include <numbers>

namespace gl11 {

// Each entry is row r of a times column c of b, summed left to right; regrouping the terms could
// change the last bits. The result is built apart from the operands, so a caller may assign it
// over either one.
Matrix Product(const Matrix& a, const Matrix& b) {
  Matrix p{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      At(p, r, c) = At(a, r, 0) * At(b, 0, c) + At(a, r, 1) * At(b, 1, c) +
                    At(a, r, 2) * At(b, 2, c) + At(a, r, 3) * At(b, 3, c);
    }
  }
  return p;
}

// Treats v as a column vector and does not divide by w, so a projected point stays in clip
// coordinates.
Vec4 Transform(const Matrix& m, const Vec4& v) {
  Vec4 out{};
  for (int r = 0; r < 4; ++r) {
    out[static_cast<std::size_t>(r)] =
        At(m, r, 0) * v[0] + At(m, r, 1) * v[1] + At(m, r, 2) * v[2] + At(m, r, 3) * v[3];
  }
  return out;
}

float Dot3(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3 Normalized(const Vec3& v) {
  const float length = std::sqrt(Dot3(v, v));
  // Without this test a zero vector would become NaN; Rotation relies on getting the zero vector
  // back to detect a missing axis.
  if (length == 0) {
    return v;
  }
  const float inverse = 1 / length;
  return {v[0] * inverse, v[1] * inverse, v[2] * inverse};
}

Matrix Translation(float x, float y, float z) {
  Matrix t = kIdentity;
  At(t, 0, 3) = x;
  At(t, 1, 3) = y;
  At(t, 2, 3) = z;
  return t;
}

Matrix Scaling(float x, float y, float z) {
  Matrix m = kIdentity;
  At(m, 0, 0) = x;
  At(m, 1, 1) = y;
  At(m, 2, 2) = z;
  return m;
}

std::optional<Matrix> Rotation(float angle, float x, float y, float z) {
  // The sine and cosine of the angle converted to radians in double, as Mesa takes them.
  const auto radians = static_cast<float>(angle * std::numbers::pi / 180.0);
  const float s = std::sin(radians);
  const float c = std::cos(radians);
  Matrix r = kIdentity;
  // About a coordinate axis the untouched entries stay exactly 0 and 1.
  if (x == 0 && y == 0 && z != 0) {
    // On a coordinate axis only the sign of the component counts, not its length: 90 degrees about
    // (0, 0, -5) gives sz = -1, a clockwise quarter turn.
    const float sz = z < 0 ? -s : s;
    At(r, 0, 0) = c;
    At(r, 1, 1) = c;
    At(r, 0, 1) = -sz;
    At(r, 1, 0) = sz;
  } else if (x == 0 && z == 0 && y != 0) {
    const float sy = y < 0 ? -s : s;
    At(r, 0, 0) = c;
    At(r, 2, 2) = c;
    // About y the positive sine sits above the diagonal, the reverse of x and z, because a
    // positive turn carries z towards x.
    At(r, 0, 2) = sy;
    At(r, 2, 0) = -sy;
  } else if (y == 0 && z == 0 && x != 0) {
    const float sx = x < 0 ? -s : s;
    At(r, 1, 1) = c;
    At(r, 2, 2) = c;
    At(r, 1, 2) = -sx;
    At(r, 2, 1) = sx;
  } else {
    const Vec3 axis = Normalized({x, y, z});
    if (axis == Vec3{0, 0, 0}) {
      return std::nullopt;
    }
    const auto [u, v, w] = axis;
    // For 120 degrees about (1, 1, 1), k is 1.5 and both k * u * v and w * s are 0.5, so the
    // matrix carries x to y, y to z and z to x.
    const float k = 1 - c;
    At(r, 0, 0) = k * u * u + c;
    At(r, 0, 1) = k * u * v - w * s;
    At(r, 0, 2) = k * w * u + v * s;
    At(r, 1, 0) = k * u * v + w * s;
    At(r, 1, 1) = k * v * v + c;
    At(r, 1, 2) = k * v * w - u * s;
    At(r, 2, 0) = k * w * u - v * s;
    At(r, 2, 1) = k * v * w + u * s;
    At(r, 2, 2) = k * w * w + c;
  }
  return r;
}

std::optional<Matrix> Perspective(double fovy, double aspect, double zNear, double zFar) {
  // Multiplied in as floats, as gluPerspective's glMultMatrixd is.
  const double half = fovy / 2 * std::numbers::pi / 180;
  const double depth = zFar - zNear;
  const double sine = std::sin(half);
  if (depth == 0 || sine == 0 || aspect == 0) {
    return std::nullopt;
  }
  const double cotangent = std::cos(half) / sine;
  Matrix p{};
  At(p, 0, 0) = static_cast<float>(cotangent / aspect);
  At(p, 1, 1) = static_cast<float>(cotangent);
  // With zNear 1 and zFar 3 this is -2 and the offset below is -3: z = -1 gives -1 over w = 1, z =
  // -3 gives 3 over w = 3, so depth runs from -1 to 1.
  At(p, 2, 2) = static_cast<float>(-(zFar + zNear) / depth);
  At(p, 3, 2) = -1;
  At(p, 2, 3) = static_cast<float>(-2 * zNear * zFar / depth);
  return p;
}

Matrix3 Inverse3(const Matrix& m) {
  const float a = At(m, 0, 0);
  const float b = At(m, 0, 1);
  const float c = At(m, 0, 2);
  const float d = At(m, 1, 0);
  const float e = At(m, 1, 1);
  const float f = At(m, 1, 2);
  const float g = At(m, 2, 0);
  const float h = At(m, 2, 1);
  const float i = At(m, 2, 2);
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const float k = 1 / det;
  // The cofactors are laid out transposed, row by row. A uniform scale of 2 has det 8, so each
  // diagonal entry is 4 / 8 = 0.5.
  return {(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k,
          (f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k,
          (d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k};
}

}  // namespace gl11
