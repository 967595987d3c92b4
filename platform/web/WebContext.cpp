// The device and rendering contexts over the page's canvas: one WebGL 1 context, the GL 1.x
// layer's presenter drawing each frame on SwapBuffers, and the context's loss and restoration.
#include "FormImpl.h"
#include "PageCalls.h"
#include "TestReadings.h"
#include "WebGlPresenter.h"
#include "gl11/Gl.h"

#include <emscripten.h>
#include <emscripten/html5_webgl.h>

struct RenderingContext {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = 0;
  bool presenting = false;  // its presenter's GL resources exist
};

namespace {

RenderingContext* current = nullptr;
bool lost = false;
unsigned long framesPresented = 0;

bool makeCurrent(RenderingContext& rc) {
  if (emscripten_webgl_make_context_current(rc.handle) != EMSCRIPTEN_RESULT_SUCCESS) {
    return false;
  }
  if (!rc.presenting && !lost) {
    rc.presenting = CreatePresenter();
  }
  return true;
}

}  // namespace

extern "C" {

// The page's script has already let the browser restore the context (preventDefault).
EMSCRIPTEN_KEEPALIVE void platonic_context_lost() {
  lost = true;
  if (current != nullptr && current->presenting) {
    // Its objects went with the context; the presenter forgets them now (the calls do nothing
    // on a lost context), not once the new context would take them for its own.
    ReleasePresenter();
    current->presenting = false;
  }
}

// Every GL resource is made again; the scene's GL state lives in the GL 1.x layer and stays.
EMSCRIPTEN_KEEPALIVE void platonic_context_restored() {
  lost = false;
  if (current != nullptr && makeCurrent(*current)) {
    if (TForm* main = Application.MainForm()) {
      InvalidateRect(main->Handle(), nullptr, FALSE);
    }
  }
}

}  // extern "C"

namespace web {

bool ContextDraws() { return current != nullptr && current->presenting && !lost; }

bool ContextLost() { return lost; }

unsigned long FramesPresented() { return framesPresented; }

}  // namespace web

HDC GetDC(HWND hWnd) {
  if (hWnd == nullptr || !hWnd->form->impl().main) {
    return nullptr;  // only the main form has a picture
  }
  return &hWnd->form->impl().dc;
}

int ReleaseDC(HWND hWnd, HDC hDC) { return hWnd != nullptr && hDC != nullptr ? 1 : 0; }

// One format, the only one a WebGL canvas has: RGBA, double-buffered, with a depth buffer.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  return hdc != nullptr && ppfd != nullptr ? 1 : 0;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* /*ppfd*/) {
  return hdc != nullptr && format == 1 ? TRUE : FALSE;
}

BOOL SwapBuffers(HDC hdc) {
  if (hdc == nullptr || !web::ContextDraws()) {
    return FALSE;
  }
  if (!PresentFrame()) {
    current->presenting = false;
    return FALSE;
  }
  ++framesPresented;
  return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
  if (hdc == nullptr) {
    return nullptr;
  }
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;  // the desktop's context has no multisampling either
  // Only the tests' switch keeps the buffers between frames: the browser then no longer clears
  // them after each composite, so each frame must clear what it draws into.
  attributes.preserveDrawingBuffer = pageKeepsDrawingBuffer() ? EM_TRUE : EM_FALSE;
  // The presenter draws with WebGL 1's core alone; turning on every extension the browser has
  // (emscripten's default) costs the first picture milliseconds of getExtension calls.
  attributes.enableExtensionsByDefault = EM_FALSE;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  // A browser with WebGL switched off may lack even its interface, which emscripten's context
  // creation tests contexts against (WebKit's does): it is asked for none then.
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle =
      pageHasWebGl() ? emscripten_webgl_create_context("#picture", &attributes) : 0;
  if (handle <= 0) {
    pageNoPicture();
    return nullptr;
  }
  pageContextMade();
  // A new context starts from OpenGL's initial state (a restored one keeps its own).
  gl11::CurrentContext() = gl11::FixedFunction{};
  return new RenderingContext{handle, false};
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (hglrc == nullptr) {
    current = nullptr;
    return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS ? TRUE : FALSE;
  }
  if (hdc == nullptr || !makeCurrent(*hglrc)) {
    return FALSE;
  }
  current = hglrc;
  return TRUE;
}

// The presenter's buffers and shaders are deleted in the context, then the context itself goes:
// the page lets the browser drop it at once.
BOOL wglDeleteContext(HGLRC hglrc) {
  if (hglrc == nullptr) {
    return FALSE;
  }
  if (hglrc->presenting &&
      emscripten_webgl_make_context_current(hglrc->handle) == EMSCRIPTEN_RESULT_SUCCESS) {
    ReleasePresenter();
  }
  if (current == hglrc) {
    current = nullptr;
  }
  emscripten_webgl_make_context_current(0);
  emscripten_webgl_destroy_context(hglrc->handle);
  pageContextDeleted();
  delete hglrc;
  return TRUE;
}
