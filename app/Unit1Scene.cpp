// The main window's handlers that hand over to the scene: lighting, projection, the frame, the
// octahedron, the colour and material commands, and the animation tick.
#include "Unit1.h"

#include "Unit1Menus.h"

#include "scene/Scene.h"

namespace {

// A command's row in its menu, as the handlers below apply it.
consteval int colourRow(menus::Item item) { return menus::RowOf(menus::kColours, item); }
consteval int materialRow(menus::Item item) { return menus::RowOf(menus::kMaterials, item); }

}  // namespace

void TfrmGL::SetupLighting() { scene::SetupLighting(); }

void TfrmGL::FormResize(TObject* /*Sender*/) {
  const int width = ClientWidth();
  const int height = ClientHeight();
  scene::SetProjection(width, height);
  RequestRepaint();
}

void TfrmGL::FormPaint(TObject* /*Sender*/) {
  // angleY first: a frame that straddles a tick then pairs a new angleX with an old angleY.
  // Both are loaded here because the order in which arguments are evaluated is unspecified.
  const float turnY = angleY.load(std::memory_order_relaxed);
  const float turnX = angleX.load(std::memory_order_relaxed);
  scene::DrawFrame(solidKind, turnX, turnY);
  SwapBuffers(hDC);
}

void TfrmGL::DrawOctahedron() { scene::DrawOctahedron(); }

void TfrmGL::ApplyColour(int row) {
  scene::ApplyColour(static_cast<std::size_t>(row));
  RequestRepaint();
  colourShown = row;
  DescribeClient();
}

void TfrmGL::ApplyMaterial(int row) {
  scene::ApplyMaterial(static_cast<std::size_t>(row));
  RequestRepaint();
  materialShown = row;
  DescribeClient();
}

void TfrmGL::N10Click(TObject* /*Sender*/) { ApplyColour(colourRow(&TfrmGL::N10)); }
void TfrmGL::N11Click(TObject* /*Sender*/) { ApplyColour(colourRow(&TfrmGL::N11)); }
void TfrmGL::N12Click(TObject* /*Sender*/) { ApplyColour(colourRow(&TfrmGL::N12)); }
void TfrmGL::N13Click(TObject* /*Sender*/) { ApplyColour(colourRow(&TfrmGL::N13)); }
void TfrmGL::N14Click(TObject* /*Sender*/) { ApplyColour(colourRow(&TfrmGL::N14)); }
void TfrmGL::N15Click(TObject* /*Sender*/) { ApplyColour(colourRow(&TfrmGL::N15)); }
void TfrmGL::N16Click(TObject* /*Sender*/) { ApplyColour(colourRow(&TfrmGL::N16)); }

void TfrmGL::N17Click(TObject* /*Sender*/) { ApplyMaterial(materialRow(&TfrmGL::N17)); }
void TfrmGL::N21Click(TObject* /*Sender*/) { ApplyMaterial(materialRow(&TfrmGL::N21)); }
void TfrmGL::N31Click(TObject* /*Sender*/) { ApplyMaterial(materialRow(&TfrmGL::N31)); }
void TfrmGL::N41Click(TObject* /*Sender*/) { ApplyMaterial(materialRow(&TfrmGL::N41)); }
void TfrmGL::N51Click(TObject* /*Sender*/) { ApplyMaterial(materialRow(&TfrmGL::N51)); }
void TfrmGL::N61Click(TObject* /*Sender*/) { ApplyMaterial(materialRow(&TfrmGL::N61)); }
void TfrmGL::N71Click(TObject* /*Sender*/) { ApplyMaterial(materialRow(&TfrmGL::N71)); }

// Runs on the timer thread: touches only the two angles and the repaint request.
void AnimationTick(UINT /*uTimerID*/, UINT /*uMsg*/, DWORD_PTR /*dwUser*/, DWORD_PTR /*dw1*/,
                   DWORD_PTR /*dw2*/) {
  scene::AdvanceAngle(frmGL->angleX);
  scene::AdvanceAngle(frmGL->angleY);
  frmGL->RequestRepaint();
}
