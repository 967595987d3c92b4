// The main window's design, its contexts, its keyboard handling and its menu bar.
#include "Unit1.h"

#include "PictureText.h"
#include "Unit2.h"
#include "platform/OleAcc.h"
#include "scene/Appearance.h"

#include <GL/gl.h>

#include <string>
#include <utility>

TfrmGL* frmGL = nullptr;

namespace {

using Handler = void (TfrmGL::*)(TObject*);

// Captions carry no '&': the menu bar gives each item its mnemonic when it is built
// (AutoMnemonics, platform/common/Mnemonics.cpp). The caption is moved in: GCC 12 at -O3 warns
// (-Wrestrict, a false positive) on assigning it from a C string here.
void bindItem(TfrmGL& form, TMenuItem& item, std::string caption, Handler handler) {
  item.Caption = std::move(caption);
  item.OnClick = [&form, handler](TObject* sender) { (form.*handler)(sender); };
}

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
  N1.Items = {&N5, &N6, &N7, &N8, &N9};
  N3.Caption = "Цвет";
  N3.Items = {&N10, &N11, &N12, &N13, &N14, &N15, &N16};
  N4.Caption = "Материал";
  N4.Items = {&N17, &N21, &N31, &N41, &N51, &N61, &N71};
  bindItem(*this, N2, "О программе...", &TfrmGL::N2Click);

  bindItem(*this, N5, "Тетраэдр", &TfrmGL::N5Click);
  bindItem(*this, N6, "Гексаэдр", &TfrmGL::N6Click);
  bindItem(*this, N7, "Октаэдр", &TfrmGL::N7Click);
  bindItem(*this, N8, "Додекаэдр", &TfrmGL::N8Click);
  bindItem(*this, N9, "Икосаэдр", &TfrmGL::N9Click);

  bindItem(*this, N10, "Красный", &TfrmGL::N10Click);
  bindItem(*this, N11, "Оранжевый", &TfrmGL::N11Click);
  bindItem(*this, N12, "Желтый", &TfrmGL::N12Click);
  bindItem(*this, N13, "Зеленый", &TfrmGL::N13Click);
  bindItem(*this, N14, "Голубой", &TfrmGL::N14Click);
  bindItem(*this, N15, "Синий", &TfrmGL::N15Click);
  bindItem(*this, N16, "Фиолетовый", &TfrmGL::N16Click);

  bindItem(*this, N17, "1", &TfrmGL::N17Click);
  bindItem(*this, N21, "2", &TfrmGL::N21Click);
  bindItem(*this, N31, "3", &TfrmGL::N31Click);
  bindItem(*this, N41, "4", &TfrmGL::N41Click);
  bindItem(*this, N51, "5", &TfrmGL::N51Click);
  bindItem(*this, N61, "6", &TfrmGL::N61Click);
  bindItem(*this, N71, "7", &TfrmGL::N71Click);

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
