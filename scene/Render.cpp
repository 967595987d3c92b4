// The main window's rendering half: lighting set-up, projection, the frame and the octahedron.
#include "app/Unit1.h"
#include "scene/Materials.h"
#include "shapes/Shapes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>

void TfrmGL::SetupLighting() {
  glEnable(GL_DEPTH_TEST);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, kLightColour.data());
  glLightfv(GL_LIGHT0, GL_SPECULAR, kLightColour.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kWhite.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &kSetupShininess);
  glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
}

void TfrmGL::FormResize(TObject* /*Sender*/) {
  const int width = ClientWidth();
  const int height = ClientHeight();
  glViewport(0, 0, width, height);
  // A zero height (a minimised window) has no aspect; keep the last projection until the
  // next real size arrives.
  if (height > 0) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, static_cast<double>(width) / height, 1, 15);
    glMatrixMode(GL_MODELVIEW);
  }
  RequestRepaint();
}

void TfrmGL::FormPaint(TObject* /*Sender*/) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0, 0, -5);
  // angleY first: a frame that straddles a tick then pairs a new angleX with an old angleY.
  glRotatef(angleY.load(std::memory_order_relaxed), 0, 1, 0);
  glRotatef(angleX.load(std::memory_order_relaxed), 1, 0, 0);
  switch (solidKind) {
  case kTetrahedron:
    glScalef(2, 2, 2);
    DrawSolidTetrahedron();
    break;
  case kHexahedron: DrawSolidCube(2.0); break;
  case kOctahedron:
    glScalef(1.8F, 1.8F, 1.8F);
    DrawOctahedron();
    break;
  case kDodecahedron: DrawSolidDodecahedron(); break;
  case kIcosahedron:
    glScalef(1.8F, 1.8F, 1.8F);
    DrawSolidIcosahedron();
    break;
  default: break;
  }
  SwapBuffers(hDC);
}

namespace {

struct OctahedronFace {
  Vec3 normal;
  std::array<Vec3, 3> corners;
};

// Normals of length 0.705 * sqrt(3), not unit: kept as the program has always lit them.
constexpr float n = 0.705F;
constexpr std::array<OctahedronFace, 8> kOctahedronFaces{{
    {{n, n, n}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
    {{-n, n, n}, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
    {{-n, -n, n}, {{{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}}},
    {{n, -n, n}, {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}},
    {{n, n, -n}, {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}},
    {{-n, n, -n}, {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}}},
    {{-n, -n, -n}, {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}},
    {{n, -n, -n}, {{{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}}},
}};

}  // namespace

void TfrmGL::DrawOctahedron() {
  for (const OctahedronFace& face : kOctahedronFaces) {
    glBegin(GL_TRIANGLES);
    glNormal3f(face.normal.x, face.normal.y, face.normal.z);
    for (const Vec3& c : face.corners) {
      glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
  }
}
