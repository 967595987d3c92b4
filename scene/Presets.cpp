// The fourteen colour and material commands of the menu: one table row each.
#include "app/Unit1.h"
#include "scene/Materials.h"

#include <GL/gl.h>

void TfrmGL::ApplyColour(int row) {
  const ColourPreset& c = kColourPresets.at(static_cast<std::size_t>(row));
  glColor3f(c.r, c.g, c.b);
  RequestRepaint();
}

void TfrmGL::ApplyMaterial(int row) {
  const MaterialPreset& m = kMaterialPresets.at(static_cast<std::size_t>(row));
  glMaterialfv(GL_FRONT, GL_AMBIENT, m.ambient->data());
  glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse->data());
  glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular->data());
  glMaterialfv(GL_FRONT, GL_SHININESS, m.shininess);
  glMaterialfv(GL_FRONT, GL_EMISSION, m.emission->data());
  RequestRepaint();
}

void TfrmGL::N10Click(TObject* /*Sender*/) { ApplyColour(0); }
void TfrmGL::N11Click(TObject* /*Sender*/) { ApplyColour(1); }
void TfrmGL::N12Click(TObject* /*Sender*/) { ApplyColour(2); }
void TfrmGL::N13Click(TObject* /*Sender*/) { ApplyColour(3); }
void TfrmGL::N14Click(TObject* /*Sender*/) { ApplyColour(4); }
void TfrmGL::N15Click(TObject* /*Sender*/) { ApplyColour(5); }
void TfrmGL::N16Click(TObject* /*Sender*/) { ApplyColour(6); }

void TfrmGL::N17Click(TObject* /*Sender*/) { ApplyMaterial(0); }
void TfrmGL::N21Click(TObject* /*Sender*/) { ApplyMaterial(1); }
void TfrmGL::N31Click(TObject* /*Sender*/) { ApplyMaterial(2); }
void TfrmGL::N41Click(TObject* /*Sender*/) { ApplyMaterial(3); }
void TfrmGL::N51Click(TObject* /*Sender*/) { ApplyMaterial(4); }
void TfrmGL::N61Click(TObject* /*Sender*/) { ApplyMaterial(5); }
void TfrmGL::N71Click(TObject* /*Sender*/) { ApplyMaterial(6); }
