// The system's dynamic annotation service (oleacc's IAccPropServices): the client area's role,
// name and description as the standard accessible object of the window reports them. COM is
// started on the GUI thread only when an assistive technology first asks.
#include <initguid.h>  // instantiates oleacc's GUIDs in this file

#include "FormImpl.h"
#include "Win32State.h"

#include <oleacc.h>

namespace win32 {

namespace {

IAccPropServices* annotationService() {
  if (!state.annotations.started) {
    state.annotations.started = true;
    state.annotations.comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    void* made = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, &made))) {
      state.annotations.service = static_cast<IAccPropServices*>(made);
    }
  }
  return state.annotations.service;
}

}  // namespace

void PublishAnnotation(TForm::Impl& form) {
  IAccPropServices* s = annotationService();
  if (s == nullptr || form.hwnd == nullptr) {
    return;
  }
  if (form.role != 0) {
    // Value-initialised as VariantInit would leave it, without importing oleaut32 for that
    // alone: one DLL fewer to load at every start.
    VARIANT role{};
    role.vt = VT_I4;
    role.lVal = form.role;
    s->SetHwndProp(form.hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE,
                   role);
  }
  if (!form.name.empty()) {
    s->SetHwndPropStr(form.hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                      form.name.c_str());
  }
  if (!form.description.empty()) {
    s->SetHwndPropStr(form.hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                      PROPID_ACC_DESCRIPTION, form.description.c_str());
  }
  form.annotated = true;
}

void WithdrawAnnotation(TForm::Impl& form) {
  if (state.annotations.service == nullptr || !form.annotated) {
    return;
  }
  MSAAPROPID props[] = {PROPID_ACC_ROLE, PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
  state.annotations.service->ClearHwndProps(form.hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                            CHILDID_SELF, props, 3);
  form.annotated = false;
}

void ReleaseAnnotationService() {
  if (state.annotations.service != nullptr) {
    state.annotations.service->Release();
    state.annotations.service = nullptr;
  }
  if (state.annotations.comStarted) {
    CoUninitialize();
    state.annotations.comStarted = false;
  }
}

}  // namespace win32
