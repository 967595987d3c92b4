// The main window drawing into an OSMesa software context, and the pixel measures the offscreen
// tests and the frame benchmark use.
#include "OffscreenScene.h"

#include "FakePlatform.h"
#include "shapes/Shapes.h"

#include <GL/gl.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

Rgb Image::at(int x, int y) const {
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
    return a.width * a.height + b.width * b.height;
  }
  int different = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const Rgb p = a.at(x, y);
      const Rgb q = b.at(x, y);
      if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
          std::abs(p.b - q.b) > tolerance) {
        ++different;
      }
    }
  }
  return different;
}

OffscreenScene::OffscreenScene(int width, int height) {
  // The program fills the dodecahedron's table once at start-up; so does this process.
  static std::once_flag tableFilled;
  std::call_once(tableFilled, [] { FillDodecahedronTable(); });

  context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (context_ == nullptr) {
    throw std::runtime_error("OSMesaCreateContextExt failed");
  }
  bind(width, height);
  form_ = std::make_unique<TfrmGL>();
  form_->FormCreate(form_.get());
  fake::SetClientSize(*form_, width, height);
  form_->FormResize(form_.get());
}

OffscreenScene::~OffscreenScene() {
  form_->FormDestroy(form_.get());
  form_.reset();
  OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(context_);
}

void OffscreenScene::bind(int width, int height) {
  width_ = width;
  height_ = height;
  buffer_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  if (OSMesaMakeCurrent(context_, buffer_.data(), GL_UNSIGNED_BYTE, width, height) == 0) {
    throw std::runtime_error("OSMesaMakeCurrent failed");
  }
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
  image.rgba.resize(buffer_.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  return image;
}
