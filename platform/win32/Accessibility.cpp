// The annotations of a form's client area: kept with the form, handed to the system's dynamic
// annotation service only once an assistive technology has asked the window for its
// accessible object (AccPropServices.cpp), and announced on every change from then on.
#include "FormImpl.h"
#include "Text.h"

#include "platform/OleAcc.h"

namespace {

TForm::Impl* annotatable(HWND hwnd, LONG idObject, LONG idChild) {
  if (idObject != OBJID_CLIENT || idChild != CHILDID_SELF) {
    return nullptr;
  }
  return win32::FormOf(hwnd);
}

void changed(TForm::Impl& form, DWORD event) {
  if (!form.annotated) {
    return;  // nobody has asked: nothing to tell
  }
  win32::PublishAnnotation(form);
  NotifyWinEvent(event, form.hwnd, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace

BOOL SetHwndProp(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, LONG value) {
  TForm::Impl* form = annotatable(hwnd, idObject, idChild);
  if (form == nullptr || idProp != PROPID_ACC_ROLE) {
    return FALSE;
  }
  if (form->role != value) {
    form->role = value;
    changed(*form, EVENT_OBJECT_REORDER);
  }
  return TRUE;
}

BOOL SetHwndPropStr(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, const char* str) {
  TForm::Impl* form = annotatable(hwnd, idObject, idChild);
  if (form == nullptr || str == nullptr) {
    return FALSE;
  }
  const std::wstring text = win32::Widen(str);
  switch (idProp) {
  case PROPID_ACC_NAME:
    if (form->name != text) {
      form->name = text;
      changed(*form, EVENT_OBJECT_NAMECHANGE);
    }
    return TRUE;
  case PROPID_ACC_DESCRIPTION:
    if (form->description != text) {
      form->description = text;
      changed(*form, EVENT_OBJECT_DESCRIPTIONCHANGE);
    }
    return TRUE;
  default: return FALSE;
  }
}
