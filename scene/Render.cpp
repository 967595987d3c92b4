// The lighting set-up, the projection, one frame and the octahedron.
#include "scene/Appearance.h"
#include "scene/Scene.h"
#include "shapes/Shapes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>

namespace scene {

void SetupLighting() {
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

void SetProjection(int width, int height) {
  glViewport(0, 0, width, height);
  if (height > 0) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, static_cast<double>(width) / height, 1, 15);
    glMatrixMode(GL_MODELVIEW);
  }
}

void DrawFrame(SolidKind kind, float angleX, float angleY) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0, 0, -5);
  glRotatef(angleY, 0, 1, 0);
  glRotatef(angleX, 1, 0, 0);
  // A scale shrinks the normals by the same factor and GL_NORMALIZE is not enabled, so the
  // three scaled solids light dimmer than the cube and the dodecahedron, with hardly a highlight.
  switch (kind) {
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

void DrawOctahedron() {
  for (const OctahedronFace& face : kOctahedronFaces) {
    glBegin(GL_TRIANGLES);
    glNormal3f(face.normal.x, face.normal.y, face.normal.z);
    for (const Vec3& c : face.corners) {
      glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
  }
}

}  // namespace scene
