// The toolkit-independent half of the form framework: form ownership and the order of
// creation and destruction.
#include "Forms.h"

#include <algorithm>

TApplication Application;

TControl::TControl(TForm& owner) { owner.Controls.push_back(this); }

void TApplication::adopt(std::unique_ptr<TForm> form) {
  TForm& created = *form;
  forms_.push_back(std::move(form));
  try {
    if (created.OnCreate) {
      created.OnCreate(&created);
    }
  } catch (...) {
    forms_.pop_back();
    throw;
  }
}

void TApplication::Run() {
  if (MainForm() != nullptr) {
    runLoop();
  }
  destroyForms();
  finalizeToolkit();
}

void TApplication::destroyForms() {
  std::for_each(forms_.rbegin(), forms_.rend(), [](const auto& form) { form->Hide(); });
  while (!forms_.empty()) {
    TForm& form = *forms_.back();
    if (form.OnDestroy) {
      form.OnDestroy(&form);  // the native window still exists here
    }
    forms_.pop_back();
  }
}
