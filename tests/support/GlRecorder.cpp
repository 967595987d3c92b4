// The recording stand-in for OpenGL and GLU: every entry point the program calls, logging its
// name and exact arguments into the shared call log instead of drawing anything.
#include "CallLog.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <vector>

namespace {

// How many floats a light parameter points to.
std::size_t lightValueCount(GLenum pname) {
  switch (pname) {
  case GL_SPOT_DIRECTION: return 3;
  case GL_SPOT_EXPONENT:
  case GL_SPOT_CUTOFF:
  case GL_CONSTANT_ATTENUATION:
  case GL_LINEAR_ATTENUATION:
  case GL_QUADRATIC_ATTENUATION: return 1;
  default: return 4;
  }
}

// How many floats a material parameter points to.
std::size_t materialValueCount(GLenum pname) {
  switch (pname) {
  case GL_SHININESS: return 1;
  case GL_COLOR_INDEXES: return 3;
  default: return 4;
  }
}

// Enums and the values a pointer refers to, widened to double (exact for every float).
std::vector<double> withValues(std::vector<double> head, const GLfloat* values, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    head.push_back(values[i]);
  }
  return head;
}

}  // namespace

extern "C" {

void glBegin(GLenum mode) { calllog::Record("glBegin", {double(mode)}); }

void glEnd() { calllog::Record("glEnd"); }

void glClear(GLbitfield mask) { calllog::Record("glClear", {double(mask)}); }

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  calllog::Record("glClearColor", {red, green, blue, alpha});
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  calllog::Record("glColor3f", {red, green, blue});
}

void glColorMaterial(GLenum face, GLenum mode) {
  calllog::Record("glColorMaterial", {double(face), double(mode)});
}

void glEnable(GLenum cap) { calllog::Record("glEnable", {double(cap)}); }

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  calllog::Record("glLightfv",
                  withValues({double(light), double(pname)}, params, lightValueCount(pname)));
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  calllog::Record("glMaterialfv",
                  withValues({double(face), double(pname)}, params, materialValueCount(pname)));
}

void glLoadIdentity() { calllog::Record("glLoadIdentity"); }

void glMatrixMode(GLenum mode) { calllog::Record("glMatrixMode", {double(mode)}); }

void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) { calllog::Record("glNormal3f", {nx, ny, nz}); }

void glNormal3fv(const GLfloat* v) { calllog::Record("glNormal3fv", withValues({}, v, 3)); }

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { calllog::Record("glVertex3f", {x, y, z}); }

void glVertex3fv(const GLfloat* v) { calllog::Record("glVertex3fv", withValues({}, v, 3)); }

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  calllog::Record("glRotatef", {angle, x, y, z});
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) { calllog::Record("glScalef", {x, y, z}); }

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { calllog::Record("glTranslatef", {x, y, z}); }

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  calllog::Record("glViewport", {double(x), double(y), double(width), double(height)});
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  calllog::Record("gluPerspective", {fovy, aspect, zNear, zFar});
}

}  // extern "C"
