// The main window drawing into an EGL pbuffer on Mesa's software rasterizer (llvmpipe): its
// handlers run against real Mesa behind the window-less platform double, and each frame comes
// back as an image.
#pragma once

#include "ProgramState.h"
#include "app/Unit1.h"

#include <EGL/egl.h>

#include <cstdint>
#include <memory>
#include <vector>

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

// The clear colour (0.5, 0.5, 0.75) as 8-bit channels.
inline constexpr Rgb kClearRgb{128, 128, 191};

// An RGBA frame as glReadPixels returns it: row 0 is the bottom of the window.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  [[nodiscard]] Rgb at(int x, int y) const;
};

// Whether a pixel shows the clear colour (within one step per channel for rounding).
bool isClear(const Rgb& p);

// The pixels that are not the clear colour: how many, their channel means and maxima, and
// their bounding box (inclusive, in pixels; empty when count is 0).
struct ModelPixels {
  int count = 0;
  double meanR = 0;
  double meanG = 0;
  double meanB = 0;
  int maxR = 0;
  int maxG = 0;
  int maxB = 0;
  int left = 0;
  int right = -1;
  int bottom = 0;
  int top = -1;

  [[nodiscard]] int width() const { return right - left + 1; }
  [[nodiscard]] int height() const { return top - bottom + 1; }
  [[nodiscard]] double meanIntensity() const { return (meanR + meanG + meanB) / 3; }
};
ModelPixels modelPixels(const Image& image);

// Pixels where some channel differs by more than `tolerance`.
int countDifferentPixels(const Image& a, const Image& b, int tolerance = 8);

// One EGL context (OpenGL, RGBA, 24-bit depth) on Mesa's surfaceless platform, drawing into a
// pbuffer of the window's size, and one main window bound to it. The constructor runs
// FormCreate and a first resize to width x height; the destructor runs FormDestroy.
class OffscreenScene {
public:
  OffscreenScene(int width, int height);
  ~OffscreenScene();
  OffscreenScene(const OffscreenScene&) = delete;
  OffscreenScene& operator=(const OffscreenScene&) = delete;
  OffscreenScene(OffscreenScene&&) = delete;
  OffscreenScene& operator=(OffscreenScene&&) = delete;

  TfrmGL& form() { return *form_; }

  // Rebinds the context to a pbuffer of the new size, then runs the window's resize handler.
  void resize(int width, int height);
  // FormPaint, then the finished frame.
  Image paint();
  // Sets the solid and the pose, then paints.
  Image paint(SolidKind kind, float angleX, float angleY);
  // The frame as it stands in the buffer.
  Image read() const;

private:
  void bind(int width, int height);

  const ProgramState programState_;  // first in, last out: resets the fake around the scene
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<TfrmGL> form_;
};
