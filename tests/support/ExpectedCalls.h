// Call sequences several tests expect from the main window: its creation and destruction, the
// lighting set-up and the repaint request.
#pragma once

#include "CallLog.h"
#include "platform/MMSystem.h"

#include <GL/gl.h>

#include <vector>

// The pixel format the main window asks for: draw to a window, OpenGL, double buffered.
constexpr double kPixelFormatRequest = 0x25;

// The one-time lighting set-up: depth test, white light 0 (alpha 0), white specular material of
// shininess 50 on both faces, diffuse colour tracking, then lighting on.
inline std::vector<Call> SetupLightingCalls() {
  return {
      {"glEnable", {GL_DEPTH_TEST}},
      {"glLightfv", {GL_LIGHT0, GL_DIFFUSE, 1, 1, 1, 0}},
      {"glLightfv", {GL_LIGHT0, GL_SPECULAR, 1, 1, 1, 0}},
      {"glMaterialfv", {GL_FRONT_AND_BACK, GL_SPECULAR, 1, 1, 1, 1}},
      {"glMaterialfv", {GL_FRONT_AND_BACK, GL_SHININESS, 50}},
      {"glColorMaterial", {GL_FRONT_AND_BACK, GL_DIFFUSE}},
      {"glEnable", {GL_COLOR_MATERIAL}},
      {"glEnable", {GL_LIGHT0}},
      {"glEnable", {GL_LIGHTING}},
  };
}

// Invalidate the whole client area (no rectangle) without erasing.
inline Call RepaintRequest(double hwnd) { return {"InvalidateRect", {hwnd, 0, 0}}; }

// The creation handler's calls through starting the clock, for the main window `hwnd` with the
// DC `dc`, the pixel format `format` that ChoosePixelFormat gave and the context `rc` that
// wglCreateContext gave (0 for none).
inline std::vector<Call> CreationCalls(double hwnd, double dc, double format, double rc) {
  std::vector<Call> calls{
      {"GetDC", {hwnd}},
      {"ChoosePixelFormat", {dc, kPixelFormatRequest, 1}},  // 1: every other byte is zero
      {"SetPixelFormat", {dc, format, kPixelFormatRequest}},
      {"wglCreateContext", {dc}},
      {"wglMakeCurrent", {dc, rc}},
      {"glClearColor", {0.5, 0.5, 0.75, 1}},
  };
  const auto lighting = SetupLightingCalls();
  calls.insert(calls.end(), lighting.begin(), lighting.end());
  calls.push_back({"glColor3f", {1, 0, 0}});
  calls.push_back({"timeSetEvent", {10, 0, 1, 0, TIME_PERIODIC}});
  return calls;
}

// The destruction handler's calls: the context released and deleted, the DC released, the
// clock stopped last.
inline std::vector<Call> DestructionCalls(double hwnd, double dc, double rc, double timer) {
  return {
      {"wglMakeCurrent", {0, 0}},
      {"wglDeleteContext", {rc}},
      {"ReleaseDC", {hwnd, dc}},
      {"timeKillEvent", {timer}},
  };
}
