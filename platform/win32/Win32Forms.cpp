// TForm and TApplication over the Win32 API: one window class for every form, its window
// procedure (paint, erase, size, keys, menu commands, activation, closing, DPI changes), the
// About text box, and the message loop.
#include "Dpi.h"
#include "FormImpl.h"
#include "Menus.h"
#include "Text.h"
#include "Win32State.h"

#include "platform/Ending.h"

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

constexpr wchar_t kFormClass[] = L"PlatonicForm";

// Message parameters and window data carry handles and pointers as integers.
template <class T>
T fromInteger(std::intptr_t value) {
  return reinterpret_cast<T>(value);  // NOLINT(performance-no-int-to-ptr)
}

COLORREF toColorRef(TColor c) { return static_cast<COLORREF>(c & 0x00FFFFFFU); }

HBRUSH brushFor(TColor c) {
  if (IsSystemColor(c)) {
    return GetSysColorBrush(static_cast<int>(c & 0xFFU));  // a system colour: not ours to delete
  }
  return CreateSolidBrush(toColorRef(c));
}

bool ownsBrush(TColor c) { return !IsSystemColor(c); }

TShiftState shiftState() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) {
    s |= ssShift;
  }
  if (GetKeyState(VK_MENU) < 0) {
    s |= ssAlt;
  }
  if (GetKeyState(VK_CONTROL) < 0) {
    s |= ssCtrl;
  }
  return s;
}

// Whether the rendering context current on this thread draws into `hwnd`.
bool drawsWithGl(HWND hwnd) {
  HDC dc = wglGetCurrentDC();
  return wglGetCurrentContext() != nullptr && dc != nullptr && WindowFromDC(dc) == hwnd;
}

SIZE clientSize(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// The memos' font and places at the window's DPI.
void layOutControls(TForm::Impl& impl) {
  if (impl.memos.empty()) {
    return;
  }
  const UINT dpi = win32::DpiOfWindow(impl.hwnd);
  const TFont& font = impl.memos.front().control->Font;
  HFONT made = CreateFontW(-win32::ScaleToDpi(font.Height < 0 ? -font.Height : font.Height, dpi), 0,
                           0, 0, FW_NORMAL, font.Italic ? TRUE : FALSE, FALSE, FALSE, font.Charset,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, win32::Widen(font.Name).c_str());
  for (const TForm::Impl::Memo& memo : impl.memos) {
    const TMemo& m = *memo.control;
    MoveWindow(memo.hwnd, win32::ScaleToDpi(m.Left, dpi), win32::ScaleToDpi(m.Top, dpi),
               win32::ScaleToDpi(m.Width, dpi), win32::ScaleToDpi(m.Height, dpi), TRUE);
    SendMessageW(memo.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
  }
  if (impl.memoFont != nullptr) {
    DeleteObject(impl.memoFont);
  }
  impl.memoFont = made;
}

// The mouse passes through to the form, and the focus never stays; the rest goes to the text
// box's own procedure.
LRESULT CALLBACK inertControl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_NCHITTEST: return HTTRANSPARENT;
  case WM_SETFOCUS: SetFocus(GetParent(hwnd)); return 0;
  default: break;
  }
  return CallWindowProcW(win32::state.forms.editProc, hwnd, message, wParam, lParam);
}

// The text boxes are common controls 6 (the manifest asks for them), loaded when the first box
// is made rather than imported: under Wine the DLL and its set-up took about 20 ms of every start.
// The process's activation context, from the manifest, makes this load version 6.
void loadCommonControls() {
  win32::Win32State::Forms& forms = win32::state.forms;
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

void createControls(TForm::Impl& impl) {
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
    HWND edit = CreateWindowExW(0, L"EDIT", win32::Widen(text).c_str(), style, 0, 0, 0, 0,
                                impl.hwnd, nullptr, win32::state.forms.instance, nullptr);
    if (edit == nullptr) {
      throw std::runtime_error("the About text box could not be created");
    }
    if (impl.memoBackground == nullptr) {
      impl.memoBackground = CreateSolidBrush(toColorRef(memo->Color));
    }
    if (!memo->Enabled) {
      // A disabled box takes no focus, no selection and no input. WS_DISABLED would do that
      // too, but the system then draws the text grey instead of in the box's font colour.
      const auto own =
          SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&inertControl));
      win32::state.forms.editProc = fromInteger<WNDPROC>(own);
    }
    impl.memos.push_back({memo, edit});
  }
  layOutControls(impl);
}

const TForm::Impl::Memo* memoOf(const TForm::Impl& impl, HWND control) {
  for (const TForm::Impl::Memo& memo : impl.memos) {
    if (memo.hwnd == control) {
      return &memo;
    }
  }
  return nullptr;
}

// The designed outer rectangle at the window's DPI, wholly on the work area of the monitor the
// window is on.
void place(TForm::Impl& impl) {
  const TForm& f = impl.form;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(impl.hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT r = win32::DesignedOuterRect(
      f.Left, f.Top, f.Width, f.Height, f.Position == TPosition::poScreenCenter, monitor.rcMonitor,
      monitor.rcWork, win32::DpiOfWindow(impl.hwnd));
  SetWindowPos(impl.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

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
      if (id >= win32::kFirstMenuCommand && id - win32::kFirstMenuCommand < impl.commands.size()) {
        impl.commands[id - win32::kFirstMenuCommand]->Click();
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
    if (const TForm::Impl::Memo* memo = memoOf(impl, fromInteger<HWND>(lParam))) {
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
    layOutControls(impl);
    return 0;
  }
  case WM_GETOBJECT: {
    // An MSAA client asks for the client area; a UI Automation client (Narrator) for the root
    // object first (UiaRootObjectId, -25), and the system's proxy then reads the annotation.
    const auto object = static_cast<LONG>(static_cast<DWORD>(lParam));
    if (object == OBJID_CLIENT || object == -25) {
      win32::PublishAnnotation(impl);
    }
    break;
  }
  default: break;
  }
  return DefWindowProcW(impl.hwnd, message, wParam, lParam);
}

LRESULT CALLBACK formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
    win32::Abandon(CauseWithError(ending::kEscapedHandler, std::current_exception()).c_str());
  }
}

DWORD styleFor(const TForm& form, bool dialog) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if ((form.BorderIcons & biSystemMenu) != 0) {
    style |= WS_SYSMENU;
  }
  if (!dialog && (form.BorderIcons & biMinimize) != 0) {
    style |= WS_MINIMIZEBOX;
  }
  if (!dialog && (form.BorderIcons & biMaximize) != 0) {
    style |= WS_MAXIMIZEBOX;
  }
  return style;
}

void reportNoContext() {
  if (win32::state.forms.noContextReported) {
    return;
  }
  win32::state.forms.noContextReported = true;
  WriteProgramLine(stderr, "%s", ending::kNoOpenGl);
  // Owned by no window, so the main window and its menus keep working while it is shown.
  MessageBoxW(nullptr, win32::Widen(ending::kNoOpenGl).c_str(), L"Platonic",
              MB_OK | MB_ICONWARNING);
}

}  // namespace

namespace win32 {

TForm::Impl* FormOf(HWND hwnd) {
  if (hwnd == nullptr || fromInteger<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != formProc) {
    return nullptr;
  }
  return fromInteger<TForm::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void Abandon(const char* why) {
  WriteEndingLine(stderr, why);
  TerminateProcess(GetCurrentProcess(), 1);
  std::_Exit(1);  // not reached
}

}  // namespace win32

// ---- TForm ----

TForm::Impl::~Impl() {
  if (hwnd != nullptr) {
    win32::WithdrawAnnotation(*this);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);  // no more events reach the form
    DestroyWindow(hwnd);
  }
  if (memoFont != nullptr) {
    DeleteObject(memoFont);
  }
  if (memoBackground != nullptr) {
    DeleteObject(memoBackground);
  }
  if (background != nullptr && ownsBrush(form.Color)) {
    DeleteObject(background);
  }
}

TForm::TForm() : impl_(std::make_unique<Impl>(*this)) {}

TForm::~TForm() = default;

HWND TForm::Handle() {
  if (impl_->hwnd != nullptr) {
    return impl_->hwnd;
  }
  const bool dialog = Application.IsDialog(this);
  // A dialog is owned by the main form: kept above it, no taskbar button of its own.
  HWND owner = dialog ? Application.MainForm()->Handle() : nullptr;
  impl_->background = brushFor(Color);
  HMENU menu = Menu != nullptr ? win32::BuildMenuBar(*Menu, impl_->commands) : nullptr;
  // Created hidden at a provisional place; placed at the window's DPI once it exists.
  HWND hwnd = CreateWindowExW(0, kFormClass, win32::Widen(Caption).c_str(), styleFor(*this, dialog),
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                              menu, win32::state.forms.instance, impl_.get());
  if (hwnd == nullptr) {
    if (menu != nullptr) {
      DestroyMenu(menu);
    }
    impl_->commands.clear();
    throw std::runtime_error("the window \"" + Caption + "\" could not be created");
  }
  place(*impl_);
  createControls(*impl_);
  return hwnd;
}

int TForm::ClientWidth() const { return impl_->hwnd != nullptr ? clientSize(impl_->hwnd).cx : 0; }

int TForm::ClientHeight() const { return impl_->hwnd != nullptr ? clientSize(impl_->hwnd).cy : 0; }

void TForm::Show() {
  HWND hwnd = Handle();
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  if (!impl_->shownBefore) {
    impl_->shownBefore = true;
    UpdateWindow(hwnd);
  }
}

void TForm::Hide() {
  if (impl_->hwnd != nullptr) {
    ShowWindow(impl_->hwnd, SW_HIDE);
  }
}

void TForm::Close() {
  if (Application.IsMainForm(this)) {
    PostQuitMessage(0);  // the loop ends; the forms are hidden and destroyed after it
  } else {
    Hide();
  }
}

bool TForm::Visible() const { return impl_->hwnd != nullptr && IsWindowVisible(impl_->hwnd) != 0; }

// ---- TApplication ----

void TApplication::Initialize() {
  win32::BecomeDpiAware();
  win32::state.forms.instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;  // CS_OWNDC: one DC for the GL context's life
  wc.lpfnWndProc = formProc;
  wc.hInstance = win32::state.forms.instance;
  wc.hIcon = LoadIconW(win32::state.forms.instance, MAKEINTRESOURCEW(1));
  if (wc.hIcon == nullptr) {
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  }
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kFormClass;
  win32::state.forms.formClass = RegisterClassExW(&wc);
  if (win32::state.forms.formClass == 0) {
    throw std::runtime_error("the window class could not be registered");
  }
}

void TApplication::runLoop() {  // NOLINT(readability-make-member-function-const)
  TForm* main = MainForm();
  main->Show();
  if (main->OnPaint && !drawsWithGl(main->Handle())) {
    reportNoContext();
  }
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void TApplication::finalizeToolkit() {
  win32::ReleaseAnnotationService();
  if (win32::state.forms.formClass != 0) {
    UnregisterClassW(kFormClass, win32::state.forms.instance);
    win32::state.forms.formClass = 0;
  }
}
