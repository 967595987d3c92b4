// OpenGL 1.1's fixed-function state and lighting on the CPU, in single precision and in the order
// Mesa's fixed-function vertex program evaluates them, so that the lit colours round to the same
// 8-bit pixels as the desktop's.
#include "FixedFunction.h"

#include <cmath>
#include <optional>

namespace gl11 {

namespace {

// Channel-by-channel product, used for light times material: a light channel of 0.5 on a material
// channel of 0.5 gives 0.25.
Vec4 times(const Vec4& a, const Vec4& b) {
  return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
}

// acc + k * v, channel by channel.
void addScaled(Vec4& acc, float k, const Vec4& v) {
  for (std::size_t i = 0; i < 4; ++i) {
    acc[i] = k * v[i] + acc[i];
  }
}

float clamped(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Reads four floats whatever the caller wants from them, so p must point to at least four.
Vec4 fourFloats(const float* p) { return {p[0], p[1], p[2], p[3]}; }

}  // namespace

// The first error sticks until takeError() collects it; later ones are dropped. A refused begin()
// therefore still reads as GL_INVALID_ENUM even though the end() that follows it fails with
// GL_INVALID_OPERATION.
void FixedFunction::fail(GLenum error) {
  if (error_ == GL_NO_ERROR) {
    error_ = error;
  }
}

GLenum FixedFunction::takeError() {
  const GLenum error = error_;
  error_ = GL_NO_ERROR;
  return error;
}

// A guard with a side effect: between begin() and end() it records the error as well as returning
// false, so callers just return and leave their state unchanged. colour(), normal() and material()
// do not use it, because GL allows those between vertices.
bool FixedFunction::outsideBeginEnd() {
  if (inside_) {
    fail(GL_INVALID_OPERATION);
    return false;
  }
  return true;
}

void FixedFunction::setEnabled(GLenum cap, bool on) {
  if (!outsideBeginEnd()) {
    return;
  }
  // The light enums are consecutive, so the offset from GL_LIGHT0 is the index into lights_; the
  // upper bound keeps it inside the kLights entries.
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) {
    lights_[cap - GL_LIGHT0].enabled = on;
    return;
  }
  switch (cap) {
  case GL_LIGHTING: lighting_ = on; break;
  case GL_DEPTH_TEST: frame_.depthTest = on; break;
  case GL_NORMALIZE: normalize_ = on; break;
  case GL_COLOR_MATERIAL:
    colourMaterial_ = on;
    // Switching tracking on copies the current colour into the material at once, without waiting
    // for the next colour(). Switching it off copies nothing, so the material keeps the last
    // tracked colour.
    trackColour();
    break;
  default: fail(GL_INVALID_ENUM); break;
  }
}

void FixedFunction::matrixMode(GLenum mode) {
  if (!outsideBeginEnd()) {
    return;
  }
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
    fail(GL_INVALID_ENUM);
    return;
  }
  matrixMode_ = mode;
}

// Refers to the top of the selected stack. popMatrix() refuses to remove the last entry, so back()
// has something to return; do not hold the reference across a push or pop.
Matrix& FixedFunction::current() {
  return matrixMode_ == GL_MODELVIEW ? modelview_.back().m : projection_.back();
}

void FixedFunction::multiply(const Matrix& m, Kind kind) {
  if (!outsideBeginEnd()) {
    return;
  }
  Matrix& top = current();
  // The new matrix goes on the right, so the transform issued last acts on a vertex first: after
  // translate() then rotate(), vertices are rotated, then moved.
  top = Product(top, m);
  if (matrixMode_ == GL_MODELVIEW) {
    Modelview& mv = modelview_.back();
    // The flags tell eyeNormal() which inverse it can use. They are sticky: one general factor
    // clears anglePreserving for every later product on this entry, and one uniform scale sets
    // scaled, until loadIdentity() or a pop replaces the entry.
    mv.anglePreserving = mv.anglePreserving && kind != Kind::kGeneral;
    mv.scaled = mv.scaled || kind == Kind::kUniformScale;
  }
}

void FixedFunction::loadIdentity() {
  if (!outsideBeginEnd()) {
    return;
  }
  if (matrixMode_ == GL_MODELVIEW) {
    // Replaces the whole entry, so the flags gathered by earlier multiplies are reset together
    // with the matrix.
    modelview_.back() = Modelview{};
  } else {
    projection_.back() = kIdentity;
  }
}

void FixedFunction::translate(float x, float y, float z) {
  multiply(Translation(x, y, z), Kind::kRigid);
}

void FixedFunction::rotate(float angle, float x, float y, float z) {
  if (const std::optional<Matrix> r = Rotation(angle, x, y, z)) {
    multiply(*r, Kind::kRigid);
  }  // no axis: GL leaves the matrix as it was
}

void FixedFunction::scale(float x, float y, float z) {
  // A scale by zero, which the scene never makes, is refused: the modelview stays invertible.
  if (x == 0 || y == 0 || z == 0) {
    fail(GL_INVALID_VALUE);
    return;
  }
  // Only three equal factors count as uniform: (2, 2, 2) keeps the short route for normals, while
  // (2, 2, 1) bends angles and needs the full inverse.
  multiply(Scaling(x, y, z), x == y && y == z ? Kind::kUniformScale : Kind::kGeneral);
}

void FixedFunction::perspective(double fovy, double aspect, double zNear, double zFar) {
  // Only onto the projection, as the scene sets it: the modelview is never a frustum, whose
  // upper 3x3 block may be singular. A degenerate frustum changes nothing.
  if (matrixMode_ != GL_PROJECTION) {
    fail(GL_INVALID_OPERATION);
    return;
  }
  if (const std::optional<Matrix> p = Perspective(fovy, aspect, zNear, zFar)) {
    multiply(*p, Kind::kGeneral);
  }
}

void FixedFunction::pushMatrix() {
  if (!outsideBeginEnd()) {
    return;
  }
  if (matrixMode_ == GL_MODELVIEW) {
    if (modelview_.size() == kModelviewDepth) {
      fail(GL_STACK_OVERFLOW);
      return;
    }
    // The copy carries the flags with the matrix, so the matching pop restores both.
    modelview_.push_back(modelview_.back());
  } else {
    if (projection_.size() == kProjectionDepth) {
      fail(GL_STACK_OVERFLOW);
      return;
    }
    projection_.push_back(projection_.back());
  }
}

void FixedFunction::popMatrix() {
  if (!outsideBeginEnd()) {
    return;
  }
  // Each stack keeps at least one matrix, which current(), eyeNormal() and vertex() rely on.
  if (matrixMode_ == GL_MODELVIEW ? modelview_.size() == 1 : projection_.size() == 1) {
    fail(GL_STACK_UNDERFLOW);
    return;
  }
  if (matrixMode_ == GL_MODELVIEW) {
    modelview_.pop_back();
  } else {
    projection_.pop_back();
  }
}

void FixedFunction::viewport(int x, int y, int width, int height) {
  if (!outsideBeginEnd()) {
    return;
  }
  if (width < 0 || height < 0) {
    fail(GL_INVALID_VALUE);
    return;
  }
  frame_.viewport = {x, y, width, height};
}

void FixedFunction::clearColour(float r, float g, float b, float a) {
  if (outsideBeginEnd()) {
    frame_.clearColour = {clamped(r), clamped(g), clamped(b), clamped(a)};
  }
}

void FixedFunction::clear(GLbitfield mask) {
  if (!outsideBeginEnd()) {
    return;
  }
  constexpr GLbitfield kBuffers =
      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;
  // One unknown bit refuses the whole call, so no buffer is marked for clearing.
  if ((mask & ~kBuffers) != 0) {
    fail(GL_INVALID_VALUE);
    return;
  }
  // There are no stencil or accumulation buffers to clear.
  frame_.clearMask |= mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // A colour clear would paint over whatever was drawn before it, so the triangles gathered so far
  // in the frame are dropped.
  if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
    frame_.triangles.clear();
  }
}

void FixedFunction::light(GLenum light, GLenum pname, const float* params) {
  if (!outsideBeginEnd()) {
    return;
  }
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) {
    fail(GL_INVALID_ENUM);
    return;
  }
  Light& l = lights_[light - GL_LIGHT0];
  switch (pname) {
  case GL_AMBIENT: l.ambient = fourFloats(params); break;
  case GL_DIFFUSE: l.diffuse = fourFloats(params); break;
  case GL_SPECULAR: l.specular = fourFloats(params); break;
  case GL_POSITION: {
    // Only a direction (w = 0), as the scene's light is: positional lights, spot lights and
    // attenuation are left out.
    if (params[3] != 0) {
      fail(GL_INVALID_VALUE);
      break;
    }
    // The modelview in force at this call fixes the direction in eye space; later matrix changes
    // do not move the light. With w = 0, translation has no effect on it.
    const Vec4 eye = Transform(modelview(), fourFloats(params));
    l.direction = {eye[0], eye[1], eye[2]};
    break;
  }
  default: fail(GL_INVALID_ENUM); break;
  }
}

// There is no back material to set: with one-sided lighting only the front one lights anything,
// both faces, so GL_BACK is refused.
void FixedFunction::material(GLenum face, GLenum pname, const float* params) {
  if (face != GL_FRONT && face != GL_FRONT_AND_BACK) {
    fail(GL_INVALID_ENUM);
    return;
  }
  if (pname == GL_SHININESS && (params[0] < 0 || params[0] > 128)) {
    fail(GL_INVALID_VALUE);
    return;
  }
  // While colour material is on, the tracked properties belong to colour(): setting one here is
  // silently ignored. With GL_AMBIENT_AND_DIFFUSE tracked, a GL_SPECULAR call still takes effect.
  const auto tracked = [&](GLenum property) {
    return colourMaterial_ && (colourMaterialMode_ == property ||
                               (colourMaterialMode_ == GL_AMBIENT_AND_DIFFUSE &&
                                (property == GL_AMBIENT || property == GL_DIFFUSE)));
  };
  const auto set = [&](GLenum property, Vec4& field) {
    if (!tracked(property)) {
      field = fourFloats(params);
    }
  };
  Material& m = front_;
  switch (pname) {
  case GL_AMBIENT: set(GL_AMBIENT, m.ambient); break;
  case GL_DIFFUSE: set(GL_DIFFUSE, m.diffuse); break;
  case GL_SPECULAR: set(GL_SPECULAR, m.specular); break;
  case GL_EMISSION: set(GL_EMISSION, m.emission); break;
  case GL_AMBIENT_AND_DIFFUSE:
    set(GL_AMBIENT, m.ambient);
    set(GL_DIFFUSE, m.diffuse);
    break;
  case GL_SHININESS: m.shininess = params[0]; break;
  default: fail(GL_INVALID_ENUM); break;
  }
}

void FixedFunction::colourMaterial(GLenum face, GLenum mode) {
  if (!outsideBeginEnd()) {
    return;
  }
  // The front material is the only one, so tracking the back face alone is refused too.
  const bool faceKnown = face == GL_FRONT || face == GL_FRONT_AND_BACK;
  const bool modeKnown = mode == GL_AMBIENT || mode == GL_DIFFUSE || mode == GL_SPECULAR ||
                         mode == GL_EMISSION || mode == GL_AMBIENT_AND_DIFFUSE;
  if (!faceKnown || !modeKnown) {
    fail(GL_INVALID_ENUM);
    return;
  }
  colourMaterialMode_ = mode;
  // The new mode takes the current colour immediately if tracking is on; otherwise the mode is
  // only remembered for when it is enabled.
  trackColour();
}

void FixedFunction::trackColour() {
  if (!colourMaterial_) {
    return;
  }
  switch (colourMaterialMode_) {
  case GL_AMBIENT: front_.ambient = colour_; break;
  case GL_DIFFUSE: front_.diffuse = colour_; break;
  case GL_SPECULAR: front_.specular = colour_; break;
  case GL_EMISSION: front_.emission = colour_; break;
  // The default case is GL_AMBIENT_AND_DIFFUSE.
  default:
    front_.ambient = colour_;
    front_.diffuse = colour_;
    break;
  }
}

void FixedFunction::colour(float r, float g, float b, float a) {
  // Kept unclamped, as is the material that tracks it; clamping waits until a vertex gets its
  // final colour.
  colour_ = {r, g, b, a};
  trackColour();
}

// Kept in object space; each lit vertex() transforms it by the modelview.
void FixedFunction::normal(float x, float y, float z) { normal_ = {x, y, z}; }

void FixedFunction::begin(GLenum mode) {
  if (!outsideBeginEnd()) {
    return;
  }
  // A refused mode leaves inside_ false, so the vertices that follow are ignored.
  if (mode != GL_TRIANGLES && mode != GL_QUADS && mode != GL_TRIANGLE_FAN) {
    fail(GL_INVALID_ENUM);
    return;
  }
  inside_ = true;
  mode_ = mode;
  primitive_.clear();
}

Vec3 FixedFunction::eyeNormal() const {
  // By the inverse transpose of the modelview's upper 3x3, inverted as Mesa inverts it.
  const Modelview& mv = modelview_.back();
  const Matrix& m = mv.m;
  const auto& [nx, ny, nz] = normal_;
  Vec3 n{};
  if (mv.anglePreserving) {
    float k = 1;
    if (mv.scaled) {
      const float s =
          At(m, 0, 0) * At(m, 0, 0) + At(m, 0, 1) * At(m, 0, 1) + At(m, 0, 2) * At(m, 0, 2);
      // For a rotation scaled by f, the inverse transpose is the matrix divided by f squared, and
      // s, the squared length of the first row, is that square. With f = 2, s is 4 and k is 0.25,
      // so an entry of 2 becomes 0.5, which is 1/f.
      k = 1 / s;
    }
    for (int r = 0; r < 3; ++r) {
      n[static_cast<std::size_t>(r)] =
          k * At(m, r, 0) * nx + k * At(m, r, 1) * ny + k * At(m, r, 2) * nz;
    }
  } else {
    const Matrix3 inv = Inverse3(m);
    for (std::size_t r = 0; r < 3; ++r) {
      // Reading entries r, 3 + r and 6 + r for output r does the transpose without building a
      // second matrix.
      n[r] = inv[r] * nx + inv[3 + r] * ny + inv[6 + r] * nz;
    }
  }
  // Without GL_NORMALIZE the normal keeps any scaling, and its length then changes the brightness
  // lit() computes.
  return normalize_ ? Normalized(n) : n;
}

Vec4 FixedFunction::lit(const Vec3& n) const {
  const Material& m = front_;
  Vec4 c{sceneAmbient_[0] * m.ambient[0] + m.emission[0],
         sceneAmbient_[1] * m.ambient[1] + m.emission[1],
         sceneAmbient_[2] * m.ambient[2] + m.emission[2], 0};
  for (const Light& l : lights_) {
    if (!l.enabled) {
      continue;
    }
    const Vec3 toLight = Normalized(l.direction);
    // The viewer is at infinity: the half vector lies between the light and +z.
    const Vec3 half = Normalized({toLight[0], toLight[1], toLight[2] + 1});
    const float diffuse = Dot3(n, toLight);
    const float facing = diffuse > 0 ? diffuse : 0;
    float highlight = 0;
    // A surface turned away from the light gets no highlight, even with a shininess of 0; it still
    // receives the ambient term.
    if (diffuse > 0) {
      // 0^0 is 1; any other power of a non-positive cosine is 0.
      const float cosine = Dot3(n, half);
      highlight = m.shininess == 0 ? 1 : (cosine > 0 ? std::pow(cosine, m.shininess) : 0);
    }
    addScaled(c, 1, times(l.ambient, m.ambient));
    addScaled(c, facing, times(l.diffuse, m.diffuse));
    addScaled(c, highlight, times(l.specular, m.specular));
  }
  // Sums may pass 1 while lights add up and are cut only here: 0.5 + 0.75 ends as 1. Alpha comes
  // from the diffuse material alone, whatever the lights hold.
  return {clamped(c[0]), clamped(c[1]), clamped(c[2]), clamped(m.diffuse[3])};
}

void FixedFunction::vertex(float x, float y, float z) {
  if (!inside_) {
    return;  // a vertex outside glBegin/glEnd draws nothing
  }
  const Vec4 object{x, y, z, 1};
  const Vec4 eye = Transform(modelview(), object);
  // Position and colour are settled now, from the current state, so a colour, normal or material
  // change affects only the vertices after it. The position is stored without dividing by w.
  FrameVertex v{Transform(projection(), eye), {}};
  if (lighting_) {
    v.colour = lit(eyeNormal());
  } else {
    v.colour = {clamped(colour_[0]), clamped(colour_[1]), clamped(colour_[2]), clamped(colour_[3])};
  }
  primitive_.push_back(v);
}

void FixedFunction::end() {
  if (!inside_) {
    fail(GL_INVALID_OPERATION);
    return;
  }
  inside_ = false;
  auto& out = frame_.triangles;
  const auto triangle = [&](std::size_t a, std::size_t b, std::size_t c) {
    out.push_back(primitive_[a]);
    out.push_back(primitive_[b]);
    out.push_back(primitive_[c]);
  };
  // Vertices that complete no primitive are dropped.
  const std::size_t n = primitive_.size();
  switch (mode_) {
  case GL_TRIANGLES:
    // Writing the test as i + 3 <= n avoids the unsigned wrap of n - 3 for short lists. Seven
    // vertices give two triangles and the last vertex is dropped.
    for (std::size_t i = 0; i + 3 <= n; i += 3) {
      triangle(i, i + 1, i + 2);
    }
    break;
  case GL_QUADS:
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      // Each quad is split along the diagonal from its first to its third vertex, and both halves
      // keep the quad's winding: 0, 1, 2 and 0, 2, 3.
      triangle(i, i + 1, i + 2);
      triangle(i, i + 2, i + 3);
    }
    break;
  default:  // GL_TRIANGLE_FAN
    // Every triangle shares vertex 0: five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4), and
    // fewer than three give none.
    for (std::size_t i = 1; i + 2 <= n; ++i) {
      triangle(0, i, i + 1);
    }
    break;
  }
  primitive_.clear();
}

// Empties only what a frame accumulates. The viewport, clear colour, depth test, matrices, lights
// and materials carry over to the next frame, as GL state does.
void FixedFunction::startFrame() {
  frame_.triangles.clear();
  frame_.clearMask = 0;
}

}  // namespace gl11
