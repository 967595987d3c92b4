// Reading primitives back from the call log, and vector arithmetic for checking them.
#include "Primitives.h"

#include <gtest/gtest.h>

#include <cmath>

// Turns the flat call log back into the primitives it drew, and supplies the vector arithmetic for
// checking them. One pass tracks whether a glBegin is open and adds normals and vertices to the
// latest primitive. Misplaced calls are reported as non-fatal failures, so parsing goes on and
// still returns what it could read; a nested glBegin simply starts another primitive.
std::vector<Primitive> ParsePrimitives(const std::vector<Call>& calls) {
  std::vector<Primitive> result;
  bool open = false;
  for (const Call& c : calls) {
    if (c.name == "glBegin") {
      if (open) {
        ADD_FAILURE() << "glBegin inside an open primitive";
      }
      open = true;
      result.push_back({c.args.at(0), {}, {}});
    } else if (c.name == "glEnd") {
      if (!open) {
        ADD_FAILURE() << "glEnd without glBegin";
      }
      open = false;
    } else if (!open) {
      ADD_FAILURE() << "call outside glBegin/glEnd: " << c;
    } else if (c.name == "glNormal3fv" || c.name == "glNormal3f") {
      // A primitive is pushed whenever open becomes true, so back() has an element here.
      result.back().normals.push_back({c.args.at(0), c.args.at(1), c.args.at(2)});
    } else if (c.name == "glVertex3fv" || c.name == "glVertex3f") {
      result.back().vertices.push_back({c.args.at(0), c.args.at(1), c.args.at(2)});
    } else {
      ADD_FAILURE() << "unexpected call inside glBegin/glEnd: " << c;
    }
  }
  if (open) {
    ADD_FAILURE() << "glBegin without glEnd at the end of the log";
  }
  return result;
}

Vec3d Sub(const Vec3d& a, const Vec3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec3d Cross(const Vec3d& a, const Vec3d& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Vec3d& a, const Vec3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Length(const Vec3d& a) { return std::sqrt(Dot(a, a)); }

Vec3d Centroid(const std::vector<Vec3d>& points) {
  Vec3d sum{0, 0, 0};
  for (const Vec3d& p : points) {
    for (std::size_t i = 0; i < 3; ++i) {
      sum[i] += p[i];
    }
  }
  // The list must not be empty: n would be 0 and each component 0/0, which is NaN.
  const auto n = static_cast<double>(points.size());
  return {sum[0] / n, sum[1] / n, sum[2] / n};
}
