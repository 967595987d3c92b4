// TForm and TApplication over Qt Widgets: a form's window made on first use, showing, hiding and
// closing it; the message loop and the end of the application object. The start-up,
// TApplication::Initialize, is in Startup.cpp.
#include "platform/qt/FormWindow.h"
#include "platform/qt/GlSurface.h"
#include "platform/qt/Guards.h"
#include "platform/qt/QtState.h"
#include "platform/qt/Signals.h"
#include "platform/qt/StandardError.h"
#include "platform/qt/x11/LostWindow.h"
#include "platform/qt/x11/X11Connection.h"

#include "platform/Ending.h"

#include <QApplication>
#include <QWindow>

#include <utility>

// ---- TForm ----

TForm::TForm() : impl_(std::make_unique<Impl>(*this)) {}

TForm::~TForm() = default;

HWND TForm::Handle() {
  if (!impl_->window) {
    impl_->window = std::make_unique<qt::FormWindow>(*this);
    qt::WriteLegacyWindowName(impl_->window->winId(), Caption);
    // A dialog belongs to the main form: one taskbar entry, kept above its owner.
    const TForm* main = Application.MainForm();
    if (Application.IsDialog(this) && main->impl().window) {
      impl_->window->windowHandle()->setTransientParent(main->impl().window->windowHandle());
    }
  }
  return &impl_->hwnd;
}

int TForm::ClientWidth() const {
  return impl_->window ? impl_->window->clientDeviceSize().width() : 0;
}

int TForm::ClientHeight() const {
  return impl_->window ? impl_->window->clientDeviceSize().height() : 0;
}

void TForm::Show() {
  Handle();
  impl_->window->showForm();
}

void TForm::Hide() {
  if (impl_->window) {
    impl_->window->hide();
  }
}

void TForm::Close() {
  if (impl_->window) {
    impl_->window->close();
  }
}

bool TForm::Visible() const { return impl_->window && impl_->window->isVisible(); }

// ---- TApplication ----

void TApplication::runLoop() {  // NOLINT(readability-make-member-function-const)
  if (qt::EndRequested()) {
    return;  // a signal came while the program started: it ends in order, never shown
  }
  TForm* main = MainForm();
  main->Show();
  // A main form that paints with no context to draw with shows no picture: said once, at its
  // first show, as in every toolkit layer.
  if (main->OnPaint && !qt::DrawsWithGl(*main)) {
    qt::ReleaseHeldStandardError();  // no surface will be made
    WriteProgramLine(stderr, "%s", ending::kNoOpenGl);
  }
  qt::GuardMessageLoop(true);
  qt::WatchMainWindow(true);
  QApplication::exec();
  // Qt 6.11 answers a broken X connection by leaving the loop instead of calling exit(): the end
  // is the lost display's all the same.
  if (qt::X11ServerGone()) {
    qt::Abandon(ending::kLostDisplay);
  }
  qt::WatchMainWindow(false);
  qt::GuardMessageLoop(false);
}

void TApplication::finalizeToolkit() { qt::EndApplication(std::move(qt::state.app.object)); }
