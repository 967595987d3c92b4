// What a form keeps of its native window (TForm::Impl), and the layer's calls between its files:
// the form behind a window, the annotation service, the end at once. Private to platform/win32.
#pragma once

#include "platform/Forms.h"

#include <string>
#include <vector>

struct TForm::Impl {
  explicit Impl(TForm& owner) : form(owner) {}
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  Impl(Impl&&) = delete;
  Impl& operator=(Impl&&) = delete;

  TForm& form;
  HWND hwnd = nullptr;               // made by the first Handle()
  std::vector<TMenuItem*> commands;  // menu items by command id
  struct Memo {
    TMemo* control;
    HWND hwnd;
  };
  std::vector<Memo> memos;
  HFONT memoFont = nullptr;  // the memos' font at the window's DPI
  HBRUSH background = nullptr;
  HBRUSH memoBackground = nullptr;
  bool shownBefore = false;

  // The client area's annotation for assistive technologies (platform/win32/Accessibility.cpp).
  LONG role = 0;
  std::wstring name;
  std::wstring description;
  bool annotated = false;  // handed to the system's annotation service
};

namespace win32 {

// Ends the process at once with status 1 after one line on standard error; nothing is
// destroyed, so nothing a timer tick touches goes away under it.
[[noreturn]] void Abandon(const char* why);

// The form behind one of the layer's windows, or null.
TForm::Impl* FormOf(HWND hwnd);

// Called when an assistive technology asks the form's window for its accessible object: hands
// the annotation over to the system from then on (Accessibility.cpp).
void PublishAnnotation(TForm::Impl& form);
// Drops the annotation before the window goes.
void WithdrawAnnotation(TForm::Impl& form);
void ReleaseAnnotationService();

}  // namespace win32
