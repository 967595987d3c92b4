// The program's entry (platform/win32/Entry.cpp) over a PlatonicMain that ends as its command
// line says, for the abandon cases of FormMessagesTest: it returns, throws an error or something
// else out of it, or lets one escape a form's event handler.
#include "app/Program.h"
#include "platform/Forms.h"

#include <stdexcept>
#include <string>

namespace {

bool given(const wchar_t* word) {
  return std::wstring(GetCommandLineW()).find(word) != std::wstring::npos;
}

class ThrowingForm : public TForm {
public:
  ThrowingForm() {
    Caption = "probe";
    Width = 200;
    Height = 100;
    OnKeyDown = [](TObject* /*Sender*/, WORD& /*key*/, TShiftState /*shift*/) {
      if (given(L" --other")) {
        throw 7;
      }
      throw std::runtime_error("boom");
    };
  }
};

}  // namespace

int PlatonicMain() {
  if (given(L" --handler")) {
    Application.Initialize();
    ThrowingForm* form = nullptr;
    Application.CreateForm(form);
    SendMessageW(form->Handle(), WM_KEYDOWN, 'A', 0);
    return 0;
  }
  if (given(L" --other")) {
    throw 7;
  }
  if (given(L" --throw")) {
    throw std::runtime_error("the window \"Платоновы тела\" could not be created");
  }
  return 0;
}
