// The part of OpenGL 1.1 the scene draws with, kept on the CPU: matrix stacks, lights, the
// material with colour tracking, lighting per vertex, and each frame as lit triangles in clip
// coordinates for a presenter to draw. Toolkit-free: the browser build presents it with WebGL.
#pragma once

#include "Matrices.h"

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <vector>

namespace gl11 {

struct FrameVertex {
  Vec4 clip;    // x, y, z, w
  Vec4 colour;  // r, g, b, a, each in [0, 1]
};

struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What one frame draws. The viewport and depth test are those in force when it is read (the
// scene changes neither while it draws); a clear of the colour buffer drops the triangles
// drawn before it in the same frame.
struct Frame {
  Viewport viewport;
  Vec4 clearColour{0, 0, 0, 0};
  GLbitfield clearMask = 0;  // GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT as cleared so far
  bool depthTest = false;
  std::vector<FrameVertex> triangles;  // three vertices a triangle, in the order drawn
};

// One rendering context's state. Calls it does not know, calls made in the wrong place (inside
// glBegin/glEnd) and what the scene never asks for (a positional light, the back face's
// material, a scale by zero, a frustum on the modelview) change nothing and leave an error as
// glGetError reports it.
class FixedFunction {
public:
  void setEnabled(GLenum cap, bool on);

  void matrixMode(GLenum mode);
  void loadIdentity();
  void translate(float x, float y, float z);
  void rotate(float angle, float x, float y, float z);
  void scale(float x, float y, float z);
  void perspective(double fovy, double aspect, double zNear, double zFar);
  void pushMatrix();
  void popMatrix();
  [[nodiscard]] const Matrix& modelview() const { return modelview_.back().m; }
  [[nodiscard]] const Matrix& projection() const { return projection_.back(); }

  void viewport(int x, int y, int width, int height);
  void clearColour(float r, float g, float b, float a);
  void clear(GLbitfield mask);

  void light(GLenum light, GLenum pname, const float* params);
  void material(GLenum face, GLenum pname, const float* params);
  void colourMaterial(GLenum face, GLenum mode);
  void colour(float r, float g, float b, float a);
  void normal(float x, float y, float z);

  void begin(GLenum mode);
  void vertex(float x, float y, float z);
  void end();

  // The frame drawn since the last startFrame().
  [[nodiscard]] const Frame& frame() const { return frame_; }
  // Empties the frame's triangles and clears; every other state stays.
  void startFrame();
  // The first error since the last call, then GL_NO_ERROR again (glGetError's rule).
  GLenum takeError();

  static constexpr std::size_t kLights = 8;
  static constexpr std::size_t kModelviewDepth = 32;
  static constexpr std::size_t kProjectionDepth = 2;

private:
  struct Light {
    Vec4 ambient{0, 0, 0, 1};
    Vec4 diffuse{0, 0, 0, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec3 direction{0, 0, 1};  // towards the light, in eye coordinates
    bool enabled = false;
  };
  struct Material {
    Vec4 ambient{0.2F, 0.2F, 0.2F, 1};
    Vec4 diffuse{0.8F, 0.8F, 0.8F, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 emission{0, 0, 0, 1};
    float shininess = 0;
  };
  // A modelview and what it is known to be made of, which decides how Mesa inverts it: of
  // translations and rotations only, its inverse is its transpose; with uniform scales too, the
  // transpose over the squared scale; otherwise the general inverse.
  struct Modelview {
    Matrix m = kIdentity;
    bool anglePreserving = true;
    bool scaled = false;
  };

  void fail(GLenum error);
  bool outsideBeginEnd();
  Matrix& current();
  enum class Kind { kRigid, kUniformScale, kGeneral };
  void multiply(const Matrix& m, Kind kind);
  [[nodiscard]] Vec3 eyeNormal() const;
  [[nodiscard]] Vec4 lit(const Vec3& n) const;
  void trackColour();
  void assemble();

  std::vector<Modelview> modelview_{Modelview{}};
  std::vector<Matrix> projection_{kIdentity};
  GLenum matrixMode_ = GL_MODELVIEW;

  std::array<Light, kLights> lights_ = [] {
    std::array<Light, kLights> lights{};
    lights[0].diffuse = {1, 1, 1, 1};
    lights[0].specular = {1, 1, 1, 1};
    return lights;
  }();
  Vec4 sceneAmbient_{0.2F, 0.2F, 0.2F, 1};
  Material front_;  // lights both faces: there is no two-sided lighting
  GLenum colourMaterialMode_ = GL_AMBIENT_AND_DIFFUSE;
  bool lighting_ = false;
  bool colourMaterial_ = false;
  bool normalize_ = false;

  Vec4 colour_{1, 1, 1, 1};
  Vec3 normal_{0, 0, 1};

  bool inside_ = false;
  GLenum mode_ = 0;
  std::vector<FrameVertex> primitive_;  // the vertices since glBegin
  std::size_t assembled_ = 0;           // how many of them form triangles already

  Frame frame_;
  GLenum error_ = GL_NO_ERROR;
};

}  // namespace gl11
