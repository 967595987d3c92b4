// The platform layer's test double: records what the program asks of the window system.
#include "FakePlatform.h"

#include "CallLog.h"

// Stands in for the window system: each form holds its own fake window, device context and
// rendering context, and the handles given out are pointers to them. The drawing-related calls log
// the ids of their handles first, then succeed or fail according to null handles and the failure
// switches. Numbering, timer, loop body, destroy hook and switches are shared by all forms and put
// back by fake::Reset, while size, visibility and annotation belong to each form.
struct WindowHandle {
  TForm* form = nullptr;
  int id = 0;
};
struct DeviceContext {
  TForm* form = nullptr;
  int id = 0;
};
struct RenderingContext {
  int id = 0;
};

struct TForm::Impl {
  WindowHandle hwnd;
  DeviceContext dc;
  RenderingContext rc;
  int clientWidth = 294;
  int clientHeight = 183;
  bool created = false;
  bool visible = false;
  bool closed = false;
  fake::ClientAnnotation annotation;
};

namespace {

int nextFormId = 1;
std::function<void()> loopBody;
std::function<void(const TForm*)> destroyHook;
fake::TimerState timer;
fake::Failures failures;

// Arguments are evaluated before the call, so the callers need their own null check before they
// read h->id.
double id(const void* handle, int value) { return handle == nullptr ? 0 : value; }

}  // namespace

namespace fake {

double IdOf(HWND h) { return id(h, h != nullptr ? h->id : 0); }
double IdOf(HDC h) { return id(h, h != nullptr ? h->id : 0); }
double IdOf(HGLRC h) { return id(h, h != nullptr ? h->id : 0); }

void SetClientSize(TForm& form, int width, int height) {
  form.impl().clientWidth = width;
  form.impl().clientHeight = height;
}

void SetLoopBody(std::function<void()> body) { loopBody = std::move(body); }

TimerState LastTimer() { return timer; }

TimerState& TimerSlot() { return timer; }

void FireTimer() {
  if (timer.running && timer.callback != nullptr) {
    // The callback runs on the caller's thread and finishes before FireTimer returns. It gets 0 as
    // user data, whatever timeSetEvent was given.
    timer.callback(timer.id, 0, 0, 0, 0);
  }
}

bool WasClosed(const TForm& form) { return form.impl().closed; }

ClientAnnotation AnnotationOf(const TForm& form) { return form.impl().annotation; }

void SetDestroyHook(std::function<void(const TForm*)> hook) { destroyHook = std::move(hook); }

void SetFailures(const Failures& newFailures) { failures = newFailures; }

void Reset() {
  calllog::Clear();
  calllog::SetObserver(nullptr);
  destroyHook = nullptr;
  // Forms that are still alive keep their ids, so one created before the reset can share an id
  // with a new one.
  nextFormId = 1;
  loopBody = nullptr;
  timer = {};
  failures = {};
}

}  // namespace fake

TForm::TForm() : impl_(std::make_unique<Impl>()) {
  // The back pointers let GetDC, wglCreateContext and the annotation calls get from a bare handle
  // to its form.
  impl_->hwnd.form = this;
  impl_->dc.form = this;
}

TForm::~TForm() {
  if (destroyHook) {
    // Members are destroyed after this body, so impl_ still exists while the hook runs.
    destroyHook(this);
  }
}

HWND TForm::Handle() {
  if (!impl_->created) {
    // A failed creation uses up no id and leaves created false, so a later call tries again.
    if (failures.window) {
      return nullptr;
    }
    impl_->created = true;
    // The ids are fixed once, on first use: the second form gets window 2, DC 102 and context 202.
    impl_->hwnd.id = nextFormId++;
    impl_->dc.id = fake::kDcBase + impl_->hwnd.id;
    impl_->rc.id = fake::kRcBase + impl_->hwnd.id;
    calllog::Record("CreateWindow", {double(impl_->hwnd.id)});
  }
  return &impl_->hwnd;
}

int TForm::ClientWidth() const { return impl_->clientWidth; }
int TForm::ClientHeight() const { return impl_->clientHeight; }

void TForm::Show() {
  // Called for its effect: a form shown for the first time needs its id before the call is logged.
  // If creation fails, Show is still logged, with id 0.
  Handle();
  impl_->visible = true;
  calllog::Record("Show", {double(impl_->hwnd.id)});
}

void TForm::Hide() {
  impl_->visible = false;
  calllog::Record("Hide", {double(impl_->hwnd.id)});
}

void TForm::Close() {
  impl_->closed = true;
  calllog::Record("Close", {double(impl_->hwnd.id)});
  // Closing logs Close and then Hide. The closed flag stays set even if the form is shown again.
  Hide();
}

bool TForm::Visible() const { return impl_->visible; }

void TApplication::Initialize() { calllog::Record("Application.Initialize"); }

void TApplication::runLoop() {  // NOLINT(readability-make-member-function-const)
  MainForm()->Show();
  calllog::Record("Application.Run");
  if (loopBody) {
    loopBody();
  }
}

void TApplication::finalizeToolkit() { calllog::Record("Application.Finalize"); }

HDC GetDC(HWND hWnd) {
  calllog::Record("GetDC", {fake::IdOf(hWnd)});
  return hWnd != nullptr ? &hWnd->form->impl().dc : nullptr;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  calllog::Record("ReleaseDC", {fake::IdOf(hWnd), fake::IdOf(hDC)});
  return hDC != nullptr ? 1 : 0;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  // Logs the DC, the descriptor's flags, and whether every other byte is zero.
  PIXELFORMATDESCRIPTOR rest = *ppfd;
  // Clearing the flags in the copy leaves the byte scan to check the other fields. Flags 0x25
  // alone on DC 101 are logged as 101, 37, 1.
  rest.dwFlags = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&rest);
  bool zero = true;
  for (std::size_t i = 0; i < sizeof rest; ++i) {
    zero = zero && bytes[i] == 0;
  }
  calllog::Record("ChoosePixelFormat", {fake::IdOf(hdc), double(ppfd->dwFlags), zero ? 1.0 : 0.0});
  return hdc == nullptr || failures.pixelFormat ? 0 : fake::kPixelFormat;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd) {
  calllog::Record("SetPixelFormat", {fake::IdOf(hdc), double(format), double(ppfd->dwFlags)});
  // ChoosePixelFormat returns 0 when it finds no format, so passing that result on fails here too.
  return hdc != nullptr && format > 0 ? TRUE : FALSE;
}

BOOL SwapBuffers(HDC hdc) {
  calllog::Record("SwapBuffers", {fake::IdOf(hdc)});
  return hdc != nullptr ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  calllog::Record("InvalidateRect",
                  {fake::IdOf(hWnd), lpRect == nullptr ? 0.0 : 1.0, double(bErase)});
  return hWnd != nullptr ? TRUE : FALSE;
}

HGLRC wglCreateContext(HDC hdc) {
  calllog::Record("wglCreateContext", {fake::IdOf(hdc)});
  if (hdc == nullptr || failures.context) {
    return nullptr;
  }
  // A form has a single context, so creating one again returns the same handle.
  return &hdc->form->impl().rc;
}

// Without a DC or a context it makes none current, which always succeeds.
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  calllog::Record("wglMakeCurrent", {fake::IdOf(hdc), fake::IdOf(hglrc)});
  return hdc != nullptr && hglrc != nullptr && failures.makeCurrent ? FALSE : TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  calllog::Record("wglDeleteContext", {fake::IdOf(hglrc)});
  return hglrc != nullptr ? TRUE : FALSE;
}

BOOL SetHwndProp(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, LONG value) {
  if (hwnd == nullptr || idObject != OBJID_CLIENT || idChild != CHILDID_SELF ||
      idProp != PROPID_ACC_ROLE) {
    return FALSE;
  }
  hwnd->form->impl().annotation.role = value;
  return TRUE;
}

BOOL SetHwndPropStr(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, const char* str) {
  if (hwnd == nullptr || idObject != OBJID_CLIENT || idChild != CHILDID_SELF || str == nullptr) {
    return FALSE;
  }
  fake::ClientAnnotation& a = hwnd->form->impl().annotation;
  switch (idProp) {
  // The text is copied into the form's string, so the caller's buffer need not outlive the call.
  case PROPID_ACC_NAME: a.name = str; return TRUE;
  case PROPID_ACC_DESCRIPTION: a.description = str; return TRUE;
  default: return FALSE;
  }
}
