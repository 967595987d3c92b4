// The picture's role, name and description as the page's ARIA attributes on the canvas; a
// change after the first is announced, politely, through the page's live region.
#include "FormImpl.h"
#include "PageCalls.h"

#include "platform/OleAcc.h"

namespace {

bool annotates(HWND hwnd, LONG idObject, LONG idChild) {
  return hwnd != nullptr && hwnd->form->impl().main && idObject == OBJID_CLIENT &&
         idChild == CHILDID_SELF;
}

}  // namespace

BOOL SetHwndProp(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, LONG value) {
  if (!annotates(hwnd, idObject, idChild) || idProp != PROPID_ACC_ROLE) {
    return FALSE;
  }
  pageSetRole(value == ROLE_SYSTEM_GRAPHIC ? "img" : "");
  return TRUE;
}

BOOL SetHwndPropStr(HWND hwnd, LONG idObject, LONG idChild, MSAAPROPID idProp, const char* str) {
  if (!annotates(hwnd, idObject, idChild) || str == nullptr) {
    return FALSE;
  }
  if (idProp == PROPID_ACC_NAME) {
    pageSetName(str);
  } else if (idProp == PROPID_ACC_DESCRIPTION) {
    pageSetDescription(str);
  } else {
    return FALSE;
  }
  return TRUE;
}
