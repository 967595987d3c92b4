// Call sequences several tests expect from the main window: the lighting set-up and the
// repaint request.
#pragma once

#include "CallLog.h"

#include <GL/gl.h>

#include <vector>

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
