// The colour and material commands of the menu: one table row each.
#include "scene/Appearance.h"
#include "scene/Scene.h"

#include <GL/gl.h>

namespace scene {

void ApplyColour(std::size_t row) {
  const RgbColour& c = kColourPresets.at(row);
  glColor3f(c.r, c.g, c.b);
}

void ApplyMaterial(std::size_t row) {
  const MaterialPreset& m = kMaterialPresets.at(row);
  glMaterialfv(GL_FRONT, GL_AMBIENT, m.ambient.data());
  glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse.data());
  glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular.data());
  glMaterialfv(GL_FRONT, GL_SHININESS, &m.shininess);
  glMaterialfv(GL_FRONT, GL_EMISSION, m.emission.data());
}

}  // namespace scene
