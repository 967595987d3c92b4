// The main window drawing into an EGL pbuffer on llvmpipe, and the pixel measures the offscreen
// tests and the frame benchmark use.
#include "OffscreenScene.h"

#include "FakePlatform.h"
#include "shapes/Shapes.h"

#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

// Turns what the main window's handlers draw into images and measures them. The constructor makes
// a context and pbuffer current before the form's first handler runs; after that a frame goes from
// FormPaint through read into an Image, which modelPixels and countDifferentPixels examine. bind
// keeps the surface and the stored size in step, and read relies on that size. Painting and
// reading act on the thread's current context, which only bind selects, so with two live scenes
// the one bound last receives the drawing.
Rgb Image::at(int x, int y) const {
  // Four bytes per pixel, rows packed without gaps: in an image 200 wide, pixel (3, 2) starts at 4
  // * (2 * 200 + 3) = 1612. The coordinates must lie inside the image.
  const auto i = 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x));
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

bool isClear(const Rgb& p) {
  return std::abs(p.r - kClearRgb.r) <= 1 && std::abs(p.g - kClearRgb.g) <= 1 &&
         std::abs(p.b - kClearRgb.b) <= 1;
}

ModelPixels modelPixels(const Image& image) {
  ModelPixels m;
  // Left and bottom start beyond the last pixel so that the first model pixel lowers them; right
  // and top already start at -1.
  m.left = image.width;
  m.bottom = image.height;
  double sumR = 0;
  double sumG = 0;
  double sumB = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = image.at(x, y);
      if (isClear(p)) {
        continue;
      }
      ++m.count;
      sumR += p.r;
      sumG += p.g;
      sumB += p.b;
      m.maxR = std::max(m.maxR, p.r);
      m.maxG = std::max(m.maxG, p.g);
      m.maxB = std::max(m.maxB, p.b);
      m.left = std::min(m.left, x);
      m.right = std::max(m.right, x);
      m.bottom = std::min(m.bottom, y);
      m.top = std::max(m.top, y);
    }
  }
  // Without this, an empty frame would divide by zero below, and its box would have a negative
  // width. With left 0 and right -1, width() gives 0.
  if (m.count == 0) {
    m.left = 0;
    m.bottom = 0;
    return m;
  }
  m.meanR = sumR / m.count;
  m.meanG = sumG / m.count;
  m.meanB = sumB / m.count;
  return m;
}

int countDifferentPixels(const Image& a, const Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) {
    // Images of different sizes count as wholly different: 200x200 against 400x200 gives 40000 +
    // 80000 = 120000.
    return a.width * a.height + b.width * b.height;
  }
  int different = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const Rgb p = a.at(x, y);
      const Rgb q = b.at(x, y);
      // The comparison is strict: at tolerance 8, a difference of 8 passes and 9 counts. A pixel
      // counts once however many channels differ, and alpha is ignored.
      if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
          std::abs(p.b - q.b) > tolerance) {
        ++different;
      }
    }
  }
  return different;
}

namespace {

[[noreturn]] void eglFailed(const char* call) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  throw std::runtime_error(std::string(call) + " failed: EGL error " + code);
}

// Mesa's display without a window system. The process keeps it initialised to the end: the
// driver it loads then stays loaded, as it does in the program.
EGLDisplay surfacelessDisplay() {
  // The initialiser runs once per process; if it throws, the next call tries again.
  static EGLDisplay display = [] {
    // Asking without a display yields the client extensions, or null where EGL does not support
    // that query.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions == nullptr ||
        std::strstr(extensions, "EGL_MESA_platform_surfaceless") == nullptr) {
      throw std::runtime_error("EGL has no EGL_MESA_platform_surfaceless (Debian: libegl-mesa0)");
    }
    // The software rasterizer, whatever GPU the machine has: the reference pixels are llvmpipe's.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EGLDisplay d =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) {
      eglFailed("eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA)");
    }
    if (eglInitialize(d, nullptr, nullptr) == EGL_FALSE) {
      eglFailed("eglInitialize");
    }
    return d;
  }();
  return display;
}

}  // namespace

OffscreenScene::OffscreenScene(int width, int height) {
  // The program fills the dodecahedron's table once at start-up; so does this process.
  static std::once_flag tableFilled;
  // Tests build many scenes in one process, hence the once flag.
  std::call_once(tableFilled, [] { FillDodecahedronTable(); });

  display_ = surfacelessDisplay();
  // The thread's default API is OpenGL ES, so this must precede the context's creation.
  if (eglBindAPI(EGL_OPENGL_API) == EGL_FALSE) {
    eglFailed("eglBindAPI(EGL_OPENGL_API)");
  }
  // clang-format off
  const EGLint attributes[] = {
      EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
      EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
      EGL_DEPTH_SIZE, 24, EGL_NONE};
  // clang-format on
  EGLint found = 0;
  // The call can succeed with no matching configuration, so the count is checked too.
  if (eglChooseConfig(display_, attributes, &config_, 1, &found) == EGL_FALSE || found == 0) {
    eglFailed("eglChooseConfig (RGBA8, depth 24, pbuffer, OpenGL)");
  }
  // No attributes: a compatibility context, which has the fixed-function pipeline.
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, nullptr);
  if (context_ == EGL_NO_CONTEXT) {
    eglFailed("eglCreateContext");
  }
  // glGetString below needs the current context that this sets up.
  bind(width, height);
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer == nullptr || std::strstr(renderer, "llvmpipe") == nullptr) {
    throw std::runtime_error(std::string("not Mesa's llvmpipe: ") +
                             (renderer != nullptr ? renderer : "(no renderer)"));
  }
  form_ = std::make_unique<TfrmGL>();
  form_->FormCreate(form_.get());
  // The resize handler is passed no size, so the window must have its new one first.
  fake::SetClientSize(*form_, width, height);
  form_->FormResize(form_.get());
}

OffscreenScene::~OffscreenScene() {
  // FormDestroy runs while the context is still current; only then are the surface and context
  // released.
  form_->FormDestroy(form_.get());
  form_.reset();
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroySurface(display_, surface_);
  eglDestroyContext(display_, context_);
}

void OffscreenScene::bind(int width, int height) {
  const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  // The old pbuffer is kept until the new one is current, so if creation fails the scene still has
  // its former surface and size.
  EGLSurface surface = eglCreatePbufferSurface(display_, config_, size);
  if (surface == EGL_NO_SURFACE) {
    eglFailed("eglCreatePbufferSurface");
  }
  if (eglMakeCurrent(display_, surface, surface, context_) == EGL_FALSE) {
    eglDestroySurface(display_, surface);
    eglFailed("eglMakeCurrent");
  }
  if (surface_ != EGL_NO_SURFACE) {
    eglDestroySurface(display_, surface_);
  }
  surface_ = surface;
  width_ = width;
  height_ = height;
}

void OffscreenScene::resize(int width, int height) {
  bind(width, height);
  fake::SetClientSize(*form_, width, height);
  form_->FormResize(form_.get());
}

Image OffscreenScene::paint() {
  form_->FormPaint(form_.get());
  return read();
}

Image OffscreenScene::paint(SolidKind kind, float angleX, float angleY) {
  // These values stay in the form, so a later paint() without arguments repeats the pose.
  form_->solidKind = kind;
  form_->angleX = angleX;
  form_->angleY = angleY;
  return paint();
}

Image OffscreenScene::read() const {
  glFinish();
  Image image;
  image.width = width_;
  image.height = height_;
  image.rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  // Rows must come back unpadded, as Image::at computes its index from the width alone.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  return image;
}
