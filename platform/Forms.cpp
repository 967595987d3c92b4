// The toolkit-independent half of the form framework: form ownership, the order of creation
// and destruction, and which form a newly active one deactivates.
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
    if (lastActive_ == &created) {
      lastActive_ = nullptr;
    }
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

void TApplication::FormActivated(TForm& form) {
  TForm* previous = lastActive_;
  if (previous == &form) {
    return;
  }
  lastActive_ = &form;
  if (previous != nullptr && previous->Visible() && previous->OnDeactivate) {
    previous->OnDeactivate(previous);
  }
}

void TApplication::destroyForms() {
  std::for_each(forms_.rbegin(), forms_.rend(), [](const auto& form) { form->Hide(); });
  while (!forms_.empty()) {
    TForm& form = *forms_.back();
    if (form.OnDestroy) {
      form.OnDestroy(&form);  // the native window still exists here
    }
    if (lastActive_ == &form) {
      lastActive_ = nullptr;
    }
    forms_.pop_back();
  }
}
