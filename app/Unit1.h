// The main window: its rendering context, scene state, keyboard handling and menu bar.
// The rendering half of its handlers lives in scene/, the window half in app/Unit1.cpp.
#pragma once

#include "platform/Forms.h"
#include "platform/MMSystem.h"
#include "platform/WinApi.h"

#include <atomic>
#include <cstdint>

using SolidKind = std::int32_t;

constexpr SolidKind kTetrahedron = 11;
constexpr SolidKind kHexahedron = 12;
constexpr SolidKind kOctahedron = 13;
constexpr SolidKind kDodecahedron = 14;
constexpr SolidKind kIcosahedron = 15;

class TfrmGL : public TForm {
public:
  TfrmGL();

  UINT timerId = 0;
  HDC hDC = nullptr;
  HGLRC hRC = nullptr;
  SolidKind solidKind = 0;
  // Written by the animation tick on the timer thread, read by the paint on the GUI thread.
  std::atomic<float> angleX{0};
  std::atomic<float> angleY{0};

  TMainMenu MainMenu1;
  TMenuItem N1, N3, N4, N2;                     // the bar
  TMenuItem N5, N6, N7, N8, N9;                 // solids
  TMenuItem N10, N11, N12, N13, N14, N15, N16;  // colours
  TMenuItem N17, N21, N31, N41, N51, N61, N71;  // materials

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormResize(TObject* Sender);
  void FormPaint(TObject* Sender);

  void SetupPixelFormat(HDC dc);
  void SetupLighting();
  void DrawOctahedron();
  // Invalidates the whole client area without erasing it; safe from any thread.
  void RequestRepaint();

  void N2Click(TObject* Sender);
  void N5Click(TObject* Sender);
  void N6Click(TObject* Sender);
  void N7Click(TObject* Sender);
  void N8Click(TObject* Sender);
  void N9Click(TObject* Sender);

  void N10Click(TObject* Sender);
  void N11Click(TObject* Sender);
  void N12Click(TObject* Sender);
  void N13Click(TObject* Sender);
  void N14Click(TObject* Sender);
  void N15Click(TObject* Sender);
  void N16Click(TObject* Sender);

  void N17Click(TObject* Sender);
  void N21Click(TObject* Sender);
  void N31Click(TObject* Sender);
  void N41Click(TObject* Sender);
  void N51Click(TObject* Sender);
  void N61Click(TObject* Sender);
  void N71Click(TObject* Sender);

private:
  void ApplyColour(int row);
  void ApplyMaterial(int row);
  void SetSolid(SolidKind kind);
};

// The animation clock's callback: turns the model of frmGL by one step and asks for a repaint.
void AnimationTick(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

extern TfrmGL* frmGL;
