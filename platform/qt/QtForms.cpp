// TForm and TApplication over Qt Widgets: a form's window made on first use, showing, hiding and
// closing it, and the QApplication with its event loop.
#include "FormWindow.h"
#include "Lifetime.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QWindow>

namespace {

std::unique_ptr<QApplication> qtApplication;

// Alt alone puts the menu bar into keyboard navigation, as on the desktop the program came from,
// and the bar shows where that navigation is: Fusion highlights a title only while its menu is
// open, so in keyboard mode (the bar holds the focus) the current title is drawn the same way.
class MenuKeyStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) {
      return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item != nullptr && widget != nullptr && widget->hasFocus() &&
        item->state.testFlag(State_Selected) && !item->state.testFlag(State_Sunken)) {
      QStyleOptionMenuItem current = *item;
      current.state |= State_Sunken;
      QProxyStyle::drawControl(element, &current, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// Every size of the program's icon built into it under :/icons (none in builds without it).
QIcon programIcon() {
  QIcon icon;
  QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    icon.addFile(it.next());
  }
  return icon;
}

}  // namespace

// ---- TForm ----

TForm::TForm() : impl_(std::make_unique<Impl>(*this)) {}

TForm::~TForm() = default;

HWND TForm::Handle() {
  if (!impl_->window) {
    impl_->window = std::make_unique<FormWindow>(*this);
    impl_->window->winId();
    // Secondary forms belong to the main form: one taskbar entry, kept above their owner.
    const TForm* main = Application.MainForm();
    if (main != nullptr && main != this && main->impl().window) {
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

void TApplication::Initialize() {
  // The program takes nothing from the command line: Qt sees only the program's name.
  static int argc = 1;
  static char name[] = "platonic";
  static char* argv[] = {name, nullptr};
  RequireDisplay();
  qtApplication = MakeApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  CloseMainFormOnSignals();
  // The name of the desktop entry, which a Wayland compositor matches the windows with.
  QGuiApplication::setDesktopFileName(QStringLiteral(PLATONIC_APP_ID));
  QApplication::setWindowIcon(programIcon());
  QApplication::setStyle(new MenuKeyStyle);  // owned by Qt from here on
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the analyzer cannot see Qt take the style

void TApplication::runLoop() {  // NOLINT(readability-make-member-function-const)
  MainForm()->Show();
  GuardMessageLoop(true);
  QApplication::exec();
  GuardMessageLoop(false);
}

void TApplication::finalizeToolkit() { qtApplication.reset(); }
