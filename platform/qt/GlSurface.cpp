// The GL surface of a form and the device- and rendering-context calls over it, with the merged
// repaint request.
#include "GlSurface.h"

#include "platform/qt/FormWindow.h"
#include "platform/qt/Guards.h"
#include "platform/qt/QtState.h"
#include "platform/qt/QtValues.h"
#include "platform/qt/StandardError.h"
#include "platform/qt/x11/X11Connection.h"

#include "platform/Ending.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLFunctions>
#include <QResizeEvent>

#include <cstdint>
#include <cstdio>

#include <sys/eventfd.h>
#include <unistd.h>

namespace qt {

namespace {

// The fallback repaint request where no eventfd could be made.
const auto kRepaintEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Without a context the surface would stay black: the client area shows the form's own colour
// instead (and the first show of the main form says why).
void showColourWithoutContext(GlSurface& surface) {
  if (FormWindow* window = surface.form().impl().window.get()) {
    window->showColourInsteadOfSurface();
  }
}

}  // namespace

// ---- GlSurface ----

// A repaint request is one write to an eventfd that the GUI thread's loop polls: unlike a posted
// event it allocates nothing, and merged requests (RepaintRequests) wake the loop once.
GlSurface::GlSurface(TForm& form) : form_(form), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  setSurfaceType(QSurface::OpenGLSurface);
  // The picture never holds the keyboard focus: a click into it would otherwise move the X
  // focus to this child window, and keys sent there skip the form's widgets, so Alt never
  // reaches the menu bar. The form's own window keeps the focus and hands the keys on.
  setFlag(Qt::WindowDoesNotAcceptFocus);
  if (wakeFd_ >= 0) {
    wakeNotifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
    QObject::connect(wakeNotifier_, &QSocketNotifier::activated, this, [this] {
      std::uint64_t requests = 0;
      if (read(wakeFd_, &requests, sizeof requests) > 0) {
        paintRequested();
      }
    });
  }
}

GlSurface::~GlSurface() {
  delete wakeNotifier_;
  if (wakeFd_ >= 0) {
    ::close(wakeFd_);
  }
}

void GlSurface::requestPaint() {
  repaints_.request([this] {
    if (wakeFd_ >= 0) {
      const std::uint64_t one = 1;
      const ssize_t written = write(wakeFd_, &one, sizeof one);
      static_cast<void>(written);  // only a full counter fails, and then a wake is already due
    } else {
      QCoreApplication::postEvent(this, new QEvent(kRepaintEvent));
    }
  });
}

void GlSurface::paintRequested() {
  repaints_.deliver([this] { paintNow(); });
}

QSize GlSurface::deviceSize() const { return toDeviceSize(size(), devicePixelRatio()); }

bool GlSurface::makeContextCurrent() {
  if (dc_.current == nullptr) {
    return false;
  }
  QOpenGLContext& ctx = dc_.current->context;
  if (QOpenGLContext::currentContext() != &ctx || ctx.surface() != this) {
    return ctx.makeCurrent(this);
  }
  return true;
}

bool GlSurface::withinLimit() const { return size().boundedTo(maximumSize()) == size(); }

bool GlSurface::serverSizeIsContainers() {
  // Another client can resize the surface's X window itself, and Mesa's software rasterizer
  // sizes its buffers from the window's size on the server when a frame starts drawing: at
  // 65535 x 65535 that size overflows, and it writes out of bounds. A frame is drawn only when
  // the server's size is the container's; otherwise the window is put back first.
  const FormWindow* window = form_.impl().window.get();
  const QWidget* container = window != nullptr ? window->surfaceContainer() : nullptr;
  if (QtX11Connection() == nullptr || container == nullptr) {
    return true;
  }
  const QSize expected = toDeviceSize(container->size(), devicePixelRatio());
  return KeepX11WindowSize(winId(), expected.width(), expected.height());
}

void GlSurface::paintNow() {
  if (!isExposed() || !withinLimit() || !serverSizeIsContainers()) {
    return;
  }
  if (!makeContextCurrent()) {
    return;
  }
  Application.FormResized(form_);
  if (form_.OnPaint) {
    form_.OnPaint(&form_);
  }
  ReleaseHeldStandardError();  // the surface is made and has drawn
}

bool GlSurface::event(QEvent* e) {
  if (e->type() == kRepaintEvent) {
    paintRequested();
    return true;
  }
  return QWindow::event(e);
}

void GlSurface::exposeEvent(QExposeEvent* /*e*/) { paintNow(); }

void GlSurface::resizeEvent(QResizeEvent* e) {
  // The surface always fills its container. Resized by another client (perhaps past its limit),
  // it goes back, and nothing is drawn at that size meanwhile.
  const FormWindow* window = form_.impl().window.get();
  const QWidget* container = window != nullptr ? window->surfaceContainer() : nullptr;
  if (container != nullptr && e->size() != container->size()) {
    resize(container->size());
    return;
  }
  if (!withinLimit()) {
    resize(e->size().boundedTo(maximumSize()));
    return;
  }
  // Before a context is bound the size is only remembered as not yet delivered.
  if (makeContextCurrent()) {
    Application.FormResized(form_);
  }
}

void GlSurface::keyPressEvent(QKeyEvent* e) {
  if (FormWindow* w = form_.impl().window.get()) {
    w->keyFromAnywhere(e);
  }
}

bool DrawsWithGl(const TForm& form) {
  const GlSurface* surface = form.impl().surface;
  return surface != nullptr && surface->dc().current != nullptr;
}

}  // namespace qt

// ---- Device and rendering contexts ----

HDC GetDC(HWND hWnd) {
  if (hWnd == nullptr) {
    return nullptr;
  }
  TForm& form = *hWnd->form;
  form.Handle();
  TForm::Impl& impl = form.impl();
  if (impl.surface == nullptr) {
    impl.surface = new qt::GlSurface(form);
    impl.window->embedSurface(impl.surface);
  }
  return &impl.surface->dc();
}

int ReleaseDC(HWND /*hWnd*/, HDC hDC) {
  if (hDC == nullptr) {
    return 0;
  }
  hDC->current = nullptr;  // no more paints or resizes reach the form through this DC
  if (qt::state.gl.currentDc == hDC) {
    qt::state.gl.currentDc = nullptr;
  }
  return 1;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  if (hdc == nullptr || ppfd == nullptr) {
    return 0;
  }
  // One format matches every request this program makes: RGBA with a depth buffer, double
  // buffered when asked.
  return (ppfd->dwFlags & PFD_DOUBLEBUFFER) != 0 ? 2 : 1;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* /*ppfd*/) {
  if (hdc == nullptr || format <= 0) {
    return FALSE;
  }
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setSwapBehavior(format == 2 ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
  f.setRedBufferSize(8);
  f.setGreenBufferSize(8);
  f.setBlueBufferSize(8);
  f.setDepthBufferSize(24);
  hdc->surface->setFormat(f);
  return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
  if (hdc == nullptr || hdc->current == nullptr) {
    return FALSE;
  }
  // Checked again: Mesa takes the window's size anew when it copies the frame out.
  if (!hdc->surface->serverSizeIsContainers()) {
    return FALSE;
  }
  hdc->current->context.swapBuffers(hdc->surface);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* /*lpRect*/, BOOL /*bErase*/) {
  if (hWnd == nullptr) {
    return FALSE;
  }
  // The window and its surface are made before the animation clock starts and outlive it.
  qt::GlSurface* surface = hWnd->form->impl().surface;
  if (surface == nullptr) {
    return FALSE;
  }
  surface->requestPaint();
  return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
  if (hdc == nullptr) {
    return nullptr;
  }
  auto* rc = new RenderingContext;
  rc->context.setFormat(hdc->surface->requestedFormat());
  if (!rc->context.create()) {
    if (qt::X11ServerGone()) {
      qt::Abandon(ending::kLostDisplay);  // not a missing OpenGL
    }
    delete rc;
    qt::showColourWithoutContext(*hdc->surface);
    return nullptr;
  }
  return rc;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (hdc == nullptr || hglrc == nullptr) {
    if (QOpenGLContext* ctx = QOpenGLContext::currentContext()) {
      ctx->doneCurrent();
    }
    if (qt::state.gl.currentDc != nullptr) {
      qt::state.gl.currentDc->current = nullptr;
      qt::state.gl.currentDc = nullptr;
    }
    return TRUE;
  }
  QSurface* target = hdc->surface;
  if (hdc->surface->handle() == nullptr) {
    // The window is made natively when its form is first shown, under its container; until
    // then the context is current on an offscreen stand-in (its state is the context's).
    if (!hdc->standIn) {
      hdc->standIn = std::make_unique<QOffscreenSurface>();
      hdc->standIn->setFormat(hdc->surface->requestedFormat());
      hdc->standIn->create();
    }
    target = hdc->standIn.get();
  }
  if (!hglrc->context.makeCurrent(target)) {
    return FALSE;
  }
  if (!hglrc->limitTold) {
    // The context's viewport limit bounds the surface: a larger one would only be memory.
    hglrc->limitTold = true;
    GLint dims[2] = {0, 0};
    hglrc->context.functions()->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    qt::FormWindow* window = hdc->surface->form().impl().window.get();
    if (window != nullptr && dims[0] > 0 && dims[1] > 0) {
      window->limitSurface(QSize(dims[0], dims[1]));
    }
  }
  if (qt::state.gl.currentDc != nullptr && qt::state.gl.currentDc != hdc) {
    qt::state.gl.currentDc->current = nullptr;
  }
  hdc->current = hglrc;
  qt::state.gl.currentDc = hdc;
  return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  if (hglrc == nullptr) {
    return FALSE;
  }
  if (qt::state.gl.currentDc != nullptr && qt::state.gl.currentDc->current == hglrc) {
    qt::state.gl.currentDc->current = nullptr;
    qt::state.gl.currentDc = nullptr;
  }
  delete hglrc;
  return TRUE;
}
