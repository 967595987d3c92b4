// Primitives read back from a call log: each glBegin/glEnd pair with its normals and corners,
// plus the small vector arithmetic the geometric checks need (in double, exact for the floats).
#pragma once

#include "CallLog.h"

#include <array>
#include <vector>

using Vec3d = std::array<double, 3>;

struct Primitive {
  double mode = -1;
  std::vector<Vec3d> normals;   // one per face is what the program emits
  std::vector<Vec3d> vertices;  // in emission order
};

// Groups the log into primitives. Any call outside a pair, a nested or unclosed glBegin, a
// glEnd without a glBegin, or a call inside a pair other than a normal or a vertex is reported
// as a test failure.
std::vector<Primitive> ParsePrimitives(const std::vector<Call>& calls);

Vec3d Sub(const Vec3d& a, const Vec3d& b);
Vec3d Cross(const Vec3d& a, const Vec3d& b);
double Dot(const Vec3d& a, const Vec3d& b);
double Length(const Vec3d& a);
Vec3d Centroid(const std::vector<Vec3d>& points);
