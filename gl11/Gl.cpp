// The OpenGL 1.1 and GLU entry points the program calls, and no others, each over the one
// FixedFunction context. Linked instead of a system libGL: by the browser build, and by native
// tests. A call the program starts making fails to link natively, and shows in the page's imports
// (tests/platform/web/test_gl_calls.py).
#include "Gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace gl11 {

FixedFunction& CurrentContext() {
  static FixedFunction context;
  return context;
}

}  // namespace gl11

namespace {

gl11::FixedFunction& gl() { return gl11::CurrentContext(); }

}  // namespace

extern "C" {

void glEnable(GLenum cap) { gl().setEnabled(cap, true); }

void glMatrixMode(GLenum mode) { gl().matrixMode(mode); }
void glLoadIdentity() { gl().loadIdentity(); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { gl().translate(x, y, z); }
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { gl().rotate(angle, x, y, z); }
void glScalef(GLfloat x, GLfloat y, GLfloat z) { gl().scale(x, y, z); }
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  gl().perspective(fovy, aspect, zNear, zFar);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  gl().viewport(x, y, width, height);
}
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  gl().clearColour(red, green, blue, alpha);
}
void glClear(GLbitfield mask) { gl().clear(mask); }

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  gl().light(light, pname, params);
}
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  gl().material(face, pname, params);
}
void glColorMaterial(GLenum face, GLenum mode) { gl().colourMaterial(face, mode); }
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { gl().colour(red, green, blue, 1); }
void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) { gl().normal(nx, ny, nz); }
void glNormal3fv(const GLfloat* v) { gl().normal(v[0], v[1], v[2]); }

void glBegin(GLenum mode) { gl().begin(mode); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { gl().vertex(x, y, z); }
void glVertex3fv(const GLfloat* v) { gl().vertex(v[0], v[1], v[2]); }
void glEnd() { gl().end(); }

}  // extern "C"
