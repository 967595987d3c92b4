// Device and rendering contexts over QOpenGLContext, and the merged repaint request.
#include "QtForms.h"

#include <QWidget>

namespace {
DeviceContext* currentDc = nullptr;
}  // namespace

HDC GetDC(HWND hWnd) {
  if (hWnd == nullptr) {
    return nullptr;
  }
  TForm& form = *hWnd->form;
  TForm::Impl& impl = form.impl();
  if (!impl.dc) {
    form.Handle();
    FormWindow& window = *impl.window;
    auto* surface = new GlSurface(form);
    QWidget* container = QWidget::createWindowContainer(surface, &window);
    container->setFocusPolicy(Qt::StrongFocus);
    QPalette p = container->palette();
    p.setColor(QPalette::Window, window.palette().color(QPalette::Window));
    container->setPalette(p);
    container->setAutoFillBackground(true);
    window.setCentralWidget(container);  // replaces (and deletes) the plain client widget
    window.container = container;
    impl.dc = std::make_unique<DeviceContext>();
    impl.dc->surface = surface;
    surface->dc = impl.dc.get();
    impl.surface = surface;
  }
  return impl.dc.get();
}

int ReleaseDC(HWND /*hWnd*/, HDC hDC) {
  if (hDC == nullptr) {
    return 0;
  }
  hDC->current = nullptr;  // no more paints or resizes reach the form through this DC
  if (currentDc == hDC) {
    currentDc = nullptr;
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
  hdc->current->context.swapBuffers(hdc->surface);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* /*lpRect*/, BOOL /*bErase*/) {
  if (hWnd == nullptr) {
    return FALSE;
  }
  // The surface is made before the animation clock starts and outlives it.
  GlSurface* surface = hWnd->form->impl().surface;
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
    delete rc;
    return nullptr;
  }
  return rc;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (hdc == nullptr || hglrc == nullptr) {
    if (QOpenGLContext* ctx = QOpenGLContext::currentContext()) {
      ctx->doneCurrent();
    }
    if (currentDc != nullptr) {
      currentDc->current = nullptr;
      currentDc = nullptr;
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
  if (currentDc != nullptr && currentDc != hdc) {
    currentDc->current = nullptr;
  }
  hdc->current = hglrc;
  currentDc = hdc;
  return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  if (hglrc == nullptr) {
    return FALSE;
  }
  if (currentDc != nullptr && currentDc->current == hglrc) {
    currentDc->current = nullptr;
    currentDc = nullptr;
  }
  delete hglrc;
  return TRUE;
}
