// A form whose native window cannot be made: the creation throws instead of leaving a form
// without a window, and the form's reference is reset (the program then ends with status 1).
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class WindowedForm : public TForm {
public:
  WindowedForm() {
    Caption = "Платоновы тела";
    OnCreate = [this](TObject* /*Sender*/) { Handle(); };
  }
};

TEST(WindowCreation, FailureThrowsAndResetsTheReference) {
  // Before TApplication::Initialize no window class is registered: CreateWindowEx fails.
  TApplication application;
  WindowedForm* form = nullptr;
  EXPECT_THROW(application.CreateForm(form), std::runtime_error);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(application.MainForm(), nullptr);
}

}  // namespace
