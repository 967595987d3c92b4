// The OpenGL client area of a form, and the device and rendering contexts drawn through it.
// Private to platform/qt.
#pragma once

#include "platform/WinApi.h"
#include "platform/common/RepaintRequests.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSize>
#include <QSocketNotifier>
#include <QWindow>

#include <memory>

class TForm;

namespace qt {

class GlSurface;

// Whether a rendering context is current on the form's device context, so that its paints draw.
bool DrawsWithGl(const TForm& form);

}  // namespace qt

struct RenderingContext {
  QOpenGLContext context;
  bool limitTold = false;  // its viewport limit has been given to the window
};

struct DeviceContext {
  explicit DeviceContext(qt::GlSurface* owner) : surface(owner) {}

  qt::GlSurface* surface;
  // Stands in for the window while it has no native surface yet: the context can be current
  // from the creation handler on, before the form is shown and the window is made.
  std::unique_ptr<QOffscreenSurface> standIn;
  RenderingContext* current = nullptr;  // the context made current on this DC, if any
};

namespace qt {

// A native surface embedded with createWindowContainer; it owns the form's device context and
// turns exposes, resizes and repaint requests into the form's paint and resize handlers.
class GlSurface : public QWindow {
public:
  explicit GlSurface(TForm& form);
  ~GlSurface() override;
  GlSurface(const GlSurface&) = delete;
  GlSurface& operator=(const GlSurface&) = delete;
  GlSurface(GlSurface&&) = delete;
  GlSurface& operator=(GlSurface&&) = delete;

  DeviceContext& dc() { return dc_; }
  [[nodiscard]] const DeviceContext& dc() const { return dc_; }
  [[nodiscard]] TForm& form() const { return form_; }
  void requestPaint();  // any thread
  [[nodiscard]] QSize deviceSize() const;
  // Whether the X window has, on the server, the size its container gives it; if not it is
  // put back to it (another client resized it). Always true off X11.
  bool serverSizeIsContainers();

protected:
  bool event(QEvent* e) override;
  void exposeEvent(QExposeEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void paintRequested();
  bool makeContextCurrent();
  [[nodiscard]] bool withinLimit() const;
  void paintNow();

  TForm& form_;
  DeviceContext dc_{this};
  RepaintRequests repaints_;
  int wakeFd_;                               // an eventfd: repaint requests from any thread
  QSocketNotifier* wakeNotifier_ = nullptr;  // its reader on the GUI thread
};

}  // namespace qt
