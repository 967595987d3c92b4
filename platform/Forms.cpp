// The toolkit-independent half of the form framework: form ownership, the order of creation
// and destruction, which form a newly active one deactivates, and when a form hears of a resize.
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

void TApplication::FormResized(TForm& form) {
  const int width = form.ClientWidth();
  const int height = form.ClientHeight();
  if (width == form.resizedWidth_ && height == form.resizedHeight_) {
    return;
  }
  form.resizedWidth_ = width;
  form.resizedHeight_ = height;
  if (form.OnResize) {
    form.OnResize(&form);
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
