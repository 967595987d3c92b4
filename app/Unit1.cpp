// The main window's design, its contexts, its keyboard handling and its menu bar.
#include "Unit1.h"

#include "PictureText.h"
#include "Unit1Menus.h"
#include "Unit2.h"
#include "platform/OleAcc.h"
#include "scene/Appearance.h"

#include <GL/gl.h>

#include <string>
#include <utility>
#include <vector>

TfrmGL* frmGL = nullptr;

namespace {

// Captions carry no '&': the menu bar gives each item its mnemonic when it is built
// (AutoMnemonics, platform/common/Mnemonics.cpp). The caption is moved in: GCC 12 at -O3 warns
// (-Wrestrict, a false positive) on assigning it from a C string here.
void bindItem(TfrmGL& form, TMenuItem& item, std::string caption, menus::Handler handler) {
  item.Caption = std::move(caption);
  item.OnClick = [&form, handler](TObject* sender) { (form.*handler)(sender); };
}

// A submenu's items, in the table's order, each with its caption and handler.
template <class Rows>
std::vector<TMenuItem*> bindRows(TfrmGL& form, const Rows& rows) {
  std::vector<TMenuItem*> items;
  for (const auto& row : rows) {
    TMenuItem& item = form.*row.item;
    bindItem(form, item, row.caption, row.handler);
    items.push_back(&item);
  }
  return items;
}

// Each colour and material row of the menus applies a preset of the scene, one for one.
static_assert(menus::kColours.size() == kColourPresets.size());
static_assert(menus::kMaterials.size() == kMaterialPresets.size());

}  // namespace

TfrmGL::TfrmGL() {
  Caption = "Платоновы тела";
  Left = 240;
  Top = 124;
  Width = 310;
  Height = 241;
  Position = TPosition::poScreenCenter;
  Color = clPurple;
  BorderIcons = biSystemMenu | biMinimize | biMaximize;
  Menu = &MainMenu1;

  MainMenu1.Items = {&N1, &N3, &N4, &N2};
  N1.Caption = "Платон";
  N1.Items = bindRows(*this, menus::kSolids);
  N3.Caption = "Цвет";
  N3.Items = bindRows(*this, menus::kColours);
  N4.Caption = "Материал";
  N4.Items = bindRows(*this, menus::kMaterials);
  bindItem(*this, N2, "О программе...", &TfrmGL::N2Click);

  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
  OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) {
    FormKeyDown(sender, key, shift);
  };
  OnPaint = [this](TObject* sender) { FormPaint(sender); };
  OnResize = [this](TObject* sender) { FormResize(sender); };
}

void TfrmGL::FormCreate(TObject* /*Sender*/) {
  hDC = GetDC(Handle());
  SetupPixelFormat(hDC);
  hRC = wglCreateContext(hDC);
  wglMakeCurrent(hDC, hRC);
  glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
  SetupLighting();
  glColor3f(kFirstColour.r, kFirstColour.g, kFirstColour.b);
  solidKind = kTetrahedron;
  angleX = 0;
  angleY = 0;
  timerId = timeSetEvent(10, 0, AnimationTick, 0, TIME_PERIODIC);
  SetHwndProp(Handle(), OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, ROLE_SYSTEM_GRAPHIC);
  DescribeClient();
}

void TfrmGL::FormDestroy(TObject* /*Sender*/) {
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(hRC);
  ReleaseDC(Handle(), hDC);
  timeKillEvent(timerId);
}

void TfrmGL::SetupPixelFormat(HDC dc) {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  const int index = ChoosePixelFormat(dc, &pfd);
  SetPixelFormat(dc, index, &pfd);
}

void TfrmGL::FormKeyDown(TObject* /*Sender*/, WORD& Key, TShiftState /*Shift*/) {
  if (Key == VK_ESCAPE) {
    Close();
  }
}

void TfrmGL::RequestRepaint() { InvalidateRect(Handle(), nullptr, FALSE); }

void TfrmGL::SetSolid(SolidKind kind) {
  solidKind = kind;
  RequestRepaint();
  DescribeClient();
}

void TfrmGL::DescribeClient() {
  const PictureText text = DescribePicture(solidKind, colourShown, materialShown);
  SetHwndPropStr(Handle(), OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, text.name.c_str());
  SetHwndPropStr(Handle(), OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                 text.description.c_str());
}

void TfrmGL::N5Click(TObject* /*Sender*/) { SetSolid(kTetrahedron); }
void TfrmGL::N6Click(TObject* /*Sender*/) { SetSolid(kHexahedron); }
void TfrmGL::N7Click(TObject* /*Sender*/) { SetSolid(kOctahedron); }
void TfrmGL::N8Click(TObject* /*Sender*/) { SetSolid(kDodecahedron); }
void TfrmGL::N9Click(TObject* /*Sender*/) { SetSolid(kIcosahedron); }

void TfrmGL::N2Click(TObject* /*Sender*/) { Form2->Show(); }
