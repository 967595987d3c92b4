// The forms' window procedure: each message to the form's handler or the layer's own answer.
#include "WindowProc.h"

#include "Memo.h"
#include "Menus.h"
#include "Win32Values.h"

#include "platform/Ending.h"

#include <exception>
#include <string>

namespace win32 {

namespace {

void paint(TForm::Impl& impl) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(impl.hwnd, &ps);
  if (impl.form.OnPaint && drawsWithGl(impl.hwnd)) {
    Application.FormResized(impl.form);
    impl.form.OnPaint(&impl.form);
  } else {
    // Without a context the window shows its own colour; repaint requests never erase.
    FillRect(dc, &ps.rcPaint, impl.background);
  }
  EndPaint(impl.hwnd, &ps);
}

LRESULT handle(TForm::Impl& impl, UINT message, WPARAM wParam, LPARAM lParam) {
  TForm& form = impl.form;
  switch (message) {
  case WM_PAINT: paint(impl); return 0;
  case WM_ERASEBKGND: {
    RECT r{};
    GetClientRect(impl.hwnd, &r);
    FillRect(fromInteger<HDC>(static_cast<std::intptr_t>(wParam)), &r, impl.background);
    return 1;
  }
  case WM_SIZE:
    if (drawsWithGl(impl.hwnd)) {
      Application.FormResized(impl.form);
    }
    return 0;
  case WM_KEYDOWN:
  case WM_SYSKEYDOWN:
    if (form.OnKeyDown) {
      auto key = static_cast<WORD>(wParam);
      form.OnKeyDown(&form, key, shiftState());
    }
    if (message == WM_SYSKEYDOWN) {
      break;  // Alt, F10 and Alt+key reach the menu bar and the system menu
    }
    return 0;
  case WM_COMMAND:
    if (HIWORD(wParam) == 0 && lParam == 0) {  // from the menu
      const UINT id = LOWORD(wParam);
      if (id >= kFirstMenuCommand && id - kFirstMenuCommand < impl.commands.size()) {
        impl.commands[id - kFirstMenuCommand]->Click();
      }
      return 0;
    }
    break;
  case WM_ACTIVATE:
    if (LOWORD(wParam) != WA_INACTIVE) {
      Application.FormActivated(form);
    }
    break;
  case WM_CLOSE: form.Close(); return 0;
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLOREDIT:
    if (const TForm::Impl::Memo* memo = MemoOf(impl, fromInteger<HWND>(lParam))) {
      auto* dc = fromInteger<HDC>(static_cast<std::intptr_t>(wParam));
      SetTextColor(dc, toColorRef(memo->control->Font.Color));
      SetBkColor(dc, toColorRef(memo->control->Color));
      return reinterpret_cast<LRESULT>(impl.memoBackground);
    }
    break;
  case WM_DPICHANGED: {
    const auto* suggested = fromInteger<const RECT*>(lParam);
    SetWindowPos(impl.hwnd, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutMemos(impl);
    return 0;
  }
  case WM_GETOBJECT: {
    // An MSAA client asks for the client area; a UI Automation client (Narrator) for the root
    // object first (UiaRootObjectId, -25), and the system's proxy then reads the annotation.
    const auto object = static_cast<LONG>(static_cast<DWORD>(lParam));
    if (object == OBJID_CLIENT || object == -25) {
      PublishAnnotation(impl);
    }
    break;
  }
  default: break;
  }
  return DefWindowProcW(impl.hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* impl = static_cast<TForm::Impl*>(fromInteger<CREATESTRUCTW*>(lParam)->lpCreateParams);
    impl->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl));
  }
  auto* impl = fromInteger<TForm::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (impl == nullptr) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // An error must not unwind through the system's frames: it ends the program here.
  try {
    return handle(*impl, message, wParam, lParam);
  } catch (...) {
    Abandon(CauseWithError(ending::kEscapedHandler, std::current_exception()).c_str());
  }
}

TForm::Impl* FormOf(HWND hwnd) {
  if (hwnd == nullptr || fromInteger<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != FormProc) {
    return nullptr;
  }
  return fromInteger<TForm::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace win32
