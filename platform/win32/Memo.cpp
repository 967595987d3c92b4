// The memos as EDIT controls: made, coloured, kept inert when disabled, laid out at the DPI.
#include "Memo.h"

#include "Dpi.h"
#include "Text.h"
#include "Win32State.h"
#include "Win32Values.h"

#include "platform/Ending.h"

#include <commctrl.h>

#include <stdexcept>
#include <string>

namespace win32 {

namespace {

// The mouse passes through to the form, and the focus never stays; the rest goes to the text
// box's own procedure.
LRESULT CALLBACK inertControl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_NCHITTEST: return HTTRANSPARENT;
  case WM_SETFOCUS: SetFocus(GetParent(hwnd)); return 0;
  default: break;
  }
  return CallWindowProcW(state.forms.editProc, hwnd, message, wParam, lParam);
}

// The text boxes are common controls 6 (the manifest asks for them), loaded when the first box
// is made rather than imported: under Wine the DLL and its set-up took about 20 ms of every start.
// The process's activation context, from the manifest, makes this load version 6.
void loadCommonControls() {
  win32::Win32State::Forms& forms = state.forms;
  if (forms.commonControls != nullptr) {
    return;
  }
  forms.commonControls = LoadLibraryW(L"comctl32.dll");
  if (forms.commonControls == nullptr) {
    return;  // the system's own EDIT class draws the box then
  }
  using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  // The cast through a generic function pointer is how GetProcAddress is meant to be used.
  const auto init = reinterpret_cast<InitFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(forms.commonControls, "InitCommonControlsEx")));
  if (init != nullptr) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    init(&controls);
  }
}

}  // namespace

// The memos' font and places at the window's DPI.
void LayOutMemos(TForm::Impl& impl) {
  if (impl.memos.empty()) {
    return;
  }
  const UINT dpi = DpiOfWindow(impl.hwnd);
  const TFont& font = impl.memos.front().control->Font;
  HFONT made = CreateFontW(-ScaleToDpi(font.Height < 0 ? -font.Height : font.Height, dpi), 0, 0, 0,
                           FW_NORMAL, font.Italic ? TRUE : FALSE, FALSE, FALSE, font.Charset,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, Widen(font.Name).c_str());
  for (const TForm::Impl::Memo& memo : impl.memos) {
    const TMemo& m = *memo.control;
    MoveWindow(memo.hwnd, ScaleToDpi(m.Left, dpi), ScaleToDpi(m.Top, dpi), ScaleToDpi(m.Width, dpi),
               ScaleToDpi(m.Height, dpi), TRUE);
    SendMessageW(memo.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
  }
  if (impl.memoFont != nullptr) {
    DeleteObject(impl.memoFont);
  }
  impl.memoFont = made;
}

void CreateMemos(TForm::Impl& impl) {
  for (TControl* control : impl.form.Controls) {
    auto* memo = dynamic_cast<TMemo*>(control);
    if (memo == nullptr) {
      continue;
    }
    std::string text;
    for (std::size_t i = 0; i < memo->Lines.size(); ++i) {
      text += (i == 0 ? "" : "\r\n") + memo->Lines[i];
    }
    loadCommonControls();
    DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE;
    style |= memo->ReadOnly ? ES_READONLY : 0;
    HWND edit = CreateWindowExW(0, L"EDIT", Widen(text).c_str(), style, 0, 0, 0, 0, impl.hwnd,
                                nullptr, state.forms.instance, nullptr);
    if (edit == nullptr) {
      throw std::runtime_error(ending::kNoTextBox);
    }
    if (impl.memoBackground == nullptr) {
      impl.memoBackground = CreateSolidBrush(toColorRef(memo->Color));
    }
    if (!memo->Enabled) {
      // A disabled box takes no focus, no selection and no input. WS_DISABLED would do that
      // too, but the system then draws the text grey instead of in the box's font colour.
      const auto own =
          SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&inertControl));
      state.forms.editProc = fromInteger<WNDPROC>(own);
    }
    impl.memos.push_back({memo, edit});
  }
  LayOutMemos(impl);
}

const TForm::Impl::Memo* MemoOf(const TForm::Impl& impl, HWND control) {
  for (const TForm::Impl::Memo& memo : impl.memos) {
    if (memo.hwnd == control) {
      return &memo;
    }
  }
  return nullptr;
}

}  // namespace win32
