// TForm and TApplication over Qt Widgets: a form's window made on first use, showing, hiding and
// closing it, and the QApplication with its event loop.
#include "platform/qt/Buses.h"
#include "platform/qt/Density.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/Lifetime.h"
#include "platform/qt/QtState.h"
#include "platform/qt/x11/LostWindow.h"
#include "platform/qt/x11/ShallowScreen.h"
#include "platform/qt/x11/X11Connection.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QWindow>

#include <utility>

namespace {

// A style's standard icon, asked of the style when it is first drawn or measured. Every menu bar
// asks for its overflow button's icon when it is made, and loading it at once would probe it
// with every image-format plugin installed: the button shows only in a window too narrow for
// the menu.
class DeferredStandardIcon : public QIconEngine {
public:
  DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
      : style_(const_cast<QStyle*>(style)), which_(which), widget_(const_cast<QWidget*>(widget)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  [[nodiscard]] QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }
  [[nodiscard]] QString key() const override { return QStringLiteral("DeferredStandardIcon"); }

private:
  const QIcon& icon() {
    if (!loaded_) {
      loaded_ = true;
      if (style_ != nullptr) {
        icon_ = style_->standardIcon(which_, nullptr, widget_.data());
      }
    }
    return icon_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  QPointer<QWidget> widget_;
  bool loaded_ = false;
  QIcon icon_;
};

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
  [[nodiscard]] QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                                   const QWidget* widget) const override {
    if (option == nullptr) {  // an option describes a drawing under way: answer it now
      return QIcon(new DeferredStandardIcon(baseStyle(), which, widget));
    }
    return QProxyStyle::standardIcon(which, option, widget);
  }
};

// Qt's X11 backend puts no size above this into the window's icon property; larger images
// would be decoded at every start for nothing.
constexpr int kLargestWindowIcon = 128;

// The sizes of the program's icon built into it under :/icons (none in builds without it), read
// as PNG: QIcon::addFile would first offer each file to every image-format plugin installed.
QIcon programIcon() {
  QIcon icon;
  QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QImageReader reader(it.next(), "png");
    reader.setAutoDetectImageFormat(false);
    if (reader.size().width() > kLargestWindowIcon) {
      continue;  // the header alone tells the size
    }
    const QImage image = reader.read();
    if (!image.isNull()) {
      icon.addPixmap(QPixmap::fromImage(image));
    }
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
    WriteLegacyWindowName(impl_->window->winId(), Caption);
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

void TApplication::Initialize() {
  if (qtState.app.object) {
    return;  // started already
  }
  qtState.app.object = StartApplication([](bool onX11) {
    SkipBusesThatDoNotAnswer(onX11);
    KeepDensitySane(onX11);
    // Start-up work for what the program does without. Its menus belong to its window, so Qt
    // need not ask D-Bus for a desktop-wide menu bar; nothing in it takes text, so no input
    // method (the compose or IBus plugin) is loaded: keys, Alt and the menus' mnemonics arrive
    // as key events.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    qputenv("QT_IM_MODULE", "none");
  });
  QApplication::setQuitOnLastWindowClosed(false);
  DrawWindowsOnShallowScreen();
  // The name of the desktop entry, which a Wayland compositor matches the windows with.
  QGuiApplication::setDesktopFileName(QStringLiteral(PLATONIC_APP_ID));
  QApplication::setWindowIcon(programIcon());
  QApplication::setStyle(new MenuKeyStyle);  // owned by Qt from here on
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the analyzer cannot see Qt take the style

void TApplication::runLoop() {  // NOLINT(readability-make-member-function-const)
  if (EndRequested()) {
    return;  // a signal came while the program started: it ends in order, never shown
  }
  MainForm()->Show();
  GuardMessageLoop(true);
  WatchMainWindow(true);
  QApplication::exec();
  WatchMainWindow(false);
  GuardMessageLoop(false);
}

void TApplication::finalizeToolkit() { EndApplication(std::move(qtState.app.object)); }
