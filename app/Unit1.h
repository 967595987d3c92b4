// The main window: its rendering context, scene state, keyboard handling and menu bar.
// app/Unit1.cpp defines the window half of its handlers; app/Unit1Scene.cpp the half that hands
// over to the scene (scene/Scene.h), and the animation tick.
#pragma once

#include "platform/Forms.h"
#include "platform/MMSystem.h"
#include "platform/WinApi.h"
#include "scene/Scene.h"

#include <atomic>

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

  // app/Unit1.cpp: the design (the constructor), the contexts, the keyboard and the repaint
  // request.
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void SetupPixelFormat(HDC dc);
  // Invalidates the whole client area without erasing it; safe from any thread.
  void RequestRepaint();

  // app/Unit1Scene.cpp: the rendering handlers, over scene/Render.cpp.
  void FormResize(TObject* Sender);
  void FormPaint(TObject* Sender);
  void SetupLighting();
  void DrawOctahedron();

  // app/Unit1.cpp: About and the solid commands.
  void N2Click(TObject* Sender);
  void N5Click(TObject* Sender);
  void N6Click(TObject* Sender);
  void N7Click(TObject* Sender);
  void N8Click(TObject* Sender);
  void N9Click(TObject* Sender);

  // app/Unit1Scene.cpp: the colour commands, over scene/Presets.cpp.
  void N10Click(TObject* Sender);
  void N11Click(TObject* Sender);
  void N12Click(TObject* Sender);
  void N13Click(TObject* Sender);
  void N14Click(TObject* Sender);
  void N15Click(TObject* Sender);
  void N16Click(TObject* Sender);

  // app/Unit1Scene.cpp: the material commands, over scene/Presets.cpp.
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

  // The picture as assistive technologies read it (app/Unit1.cpp). The GL state does not say
  // which preset is in effect, so the rows of the last colour and material commands are kept
  // here, -1 before the first.
  void DescribeClient();
  int colourShown = -1;
  int materialShown = -1;

public:
  // Those rows, also for the browser build's test hook (app/WebTestHook.cpp).
  int ColourShown() const { return colourShown; }
  int MaterialShown() const { return materialShown; }
};

// The animation clock's callback (app/Unit1Scene.cpp, over scene/Animation.cpp): turns the
// model of frmGL by one step and asks for a repaint.
void AnimationTick(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

extern TfrmGL* frmGL;
