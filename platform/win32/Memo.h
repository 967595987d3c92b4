// The About text box: a form's memos as EDIT controls at the window's DPI. Private to
// platform/win32.
#pragma once

#include "FormImpl.h"

namespace win32 {

// Makes the form's memos, as read-only or inert boxes in their colours, and lays them out.
void CreateMemos(TForm::Impl& impl);
// The memos' font and places at the window's DPI (again after a DPI change).
void LayOutMemos(TForm::Impl& impl);
// The memo whose box is `control`, or null.
const TForm::Impl::Memo* MemoOf(const TForm::Impl& impl, HWND control);

}  // namespace win32
