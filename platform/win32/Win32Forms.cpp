// TForm and TApplication over the Win32 API: one window class for every form (its procedure in
// WindowProc.cpp, its text boxes in Memo.cpp), a form's window made, placed, shown and closed,
// and the message loop.
#include "Dpi.h"
#include "FormImpl.h"
#include "Memo.h"
#include "Menus.h"
#include "Text.h"
#include "Win32State.h"
#include "Win32Values.h"
#include "WindowProc.h"

#include "platform/Ending.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr wchar_t kFormClass[] = L"PlatonicForm";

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
  if (background != nullptr && win32::ownsBrush(form.Color)) {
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
  impl_->background = win32::brushFor(Color);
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
    throw std::runtime_error(ending::NoWindow(Caption));
  }
  place(*impl_);
  win32::CreateMemos(*impl_);
  return hwnd;
}

int TForm::ClientWidth() const {
  return impl_->hwnd != nullptr ? win32::clientSize(impl_->hwnd).cx : 0;
}

int TForm::ClientHeight() const {
  return impl_->hwnd != nullptr ? win32::clientSize(impl_->hwnd).cy : 0;
}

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
  wc.lpfnWndProc = win32::FormProc;
  wc.hInstance = win32::state.forms.instance;
  wc.hIcon = LoadIconW(win32::state.forms.instance, MAKEINTRESOURCEW(1));
  if (wc.hIcon == nullptr) {
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  }
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kFormClass;
  win32::state.forms.formClass = RegisterClassExW(&wc);
  if (win32::state.forms.formClass == 0) {
    throw std::runtime_error(ending::kNoWindowClass);
  }
}

void TApplication::runLoop() {  // NOLINT(readability-make-member-function-const)
  TForm* main = MainForm();
  main->Show();
  if (main->OnPaint && !win32::drawsWithGl(main->Handle())) {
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
