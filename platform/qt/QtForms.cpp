// The form framework over Qt Widgets: one QMainWindow per form, its menu bar and controls, and
// the embedded GL surface that receives paints, resizes and keys.
#include "QtForms.h"

#include "platform/Mnemonics.h"

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

const QEvent::Type kRepaintEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

std::unique_ptr<QApplication> qtApplication;

QColor toQColor(TColor c) {
  return {static_cast<int>(c & 0xFFU), static_cast<int>((c >> 8U) & 0xFFU),
          static_cast<int>((c >> 16U) & 0xFFU)};
}

QFont toQFont(const TFont& f) {
  QFont font(QString::fromStdString(f.Name));
  if (f.Height < 0) {
    font.setPixelSize(-f.Height);
  } else if (f.Height > 0) {
    font.setPixelSize(f.Height);
  }
  font.setItalic(f.Italic);
  return font;
}

void fillBackground(QWidget& w, TColor c) {
  if ((c & 0x80000000U) != 0) {
    return;  // a system colour: the style's own
  }
  QPalette p = w.palette();
  p.setColor(QPalette::Window, toQColor(c));
  w.setPalette(p);
  w.setAutoFillBackground(true);
}

// Virtual-key codes for the keys the handlers may see; 0 for anything else.
WORD virtualKey(const QKeyEvent& e) {
  const int k = e.key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    return static_cast<WORD>('A' + (k - Qt::Key_A));
  }
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    return static_cast<WORD>('0' + (k - Qt::Key_0));
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) {
    return static_cast<WORD>(0x70 + (k - Qt::Key_F1));
  }
  switch (k) {
  case Qt::Key_Escape: return VK_ESCAPE;
  case Qt::Key_Backspace: return 0x08;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return 0x09;
  case Qt::Key_Return:
  case Qt::Key_Enter: return 0x0D;
  case Qt::Key_Shift: return 0x10;
  case Qt::Key_Control: return 0x11;
  case Qt::Key_Alt: return 0x12;
  case Qt::Key_Pause: return 0x13;
  case Qt::Key_Space: return 0x20;
  case Qt::Key_PageUp: return 0x21;
  case Qt::Key_PageDown: return 0x22;
  case Qt::Key_End: return 0x23;
  case Qt::Key_Home: return 0x24;
  case Qt::Key_Left: return 0x25;
  case Qt::Key_Up: return 0x26;
  case Qt::Key_Right: return 0x27;
  case Qt::Key_Down: return 0x28;
  case Qt::Key_Insert: return 0x2D;
  case Qt::Key_Delete: return 0x2E;
  default: return 0;
  }
}

TShiftState shiftState(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m.testFlag(Qt::ShiftModifier)) {
    s |= ssShift;
  }
  if (m.testFlag(Qt::AltModifier)) {
    s |= ssAlt;
  }
  if (m.testFlag(Qt::ControlModifier)) {
    s |= ssCtrl;
  }
  return s;
}

// Alt alone puts the menu bar into keyboard navigation, as on the desktop the program came from.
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
};

Qt::WindowFlags flagsFor(TBorderIcons icons) {
  Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if ((icons & biSystemMenu) != 0) {
    f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if ((icons & biMinimize) != 0) {
    f |= Qt::WindowMinimizeButtonHint;
  }
  if ((icons & biMaximize) != 0) {
    f |= Qt::WindowMaximizeButtonHint;
  }
  return f;
}

FormWindow* windowOf(const TForm& form) { return form.impl().window.get(); }

// The window manager's frame around a window in device pixels, from its _NET_FRAME_EXTENTS.
// QWindow::frameMargins() rounds each side to whole device-independent pixels, which loses the
// odd pixel on a scaled screen (a 1 px border becomes 2 px at scale 2). Empty off X11.
std::optional<QMargins> nativeFrameExtents(const QWindow& window) {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) {
    return std::nullopt;
  }
  static xcb_atom_t extentsAtom = XCB_ATOM_NONE;
  if (extentsAtom == XCB_ATOM_NONE) {
    static constexpr std::string_view name = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, name.size(), name.data()), nullptr);
    if (atom != nullptr) {
      extentsAtom = atom->atom;
      std::free(atom);
    }
    if (extentsAtom == XCB_ATOM_NONE) {
      return std::nullopt;
    }
  }
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), extentsAtom,
                       XCB_ATOM_CARDINAL, 0, 4),
      nullptr);
  std::optional<QMargins> extents;
  if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    // left, right, top, bottom
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    extents = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                       static_cast<int>(v[3]));
  }
  std::free(reply);
  return extents;
}

}  // namespace

// ---- GlSurface ----

GlSurface::GlSurface(TForm& form) : form_(form) { setSurfaceType(QSurface::OpenGLSurface); }

void GlSurface::requestPaint() {
  if (!paintPending_.exchange(true)) {
    QCoreApplication::postEvent(this, new QEvent(kRepaintEvent));
  }
}

QSize GlSurface::deviceSize() const {
  const qreal ratio = devicePixelRatio();
  return {qRound(width() * ratio), qRound(height() * ratio)};
}

bool GlSurface::makeContextCurrent() {
  if (dc == nullptr || dc->current == nullptr) {
    return false;
  }
  QOpenGLContext& ctx = dc->current->context;
  if (QOpenGLContext::currentContext() != &ctx || ctx.surface() != this) {
    return ctx.makeCurrent(this);
  }
  return true;
}

void GlSurface::deliverResizeIfChanged() {
  const QSize size = deviceSize();
  if (size != lastResize_) {
    lastResize_ = size;
    if (form_.OnResize) {
      form_.OnResize(&form_);
    }
  }
}

void GlSurface::paintNow() {
  if (!isExposed() || !makeContextCurrent()) {
    return;
  }
  deliverResizeIfChanged();
  if (form_.OnPaint) {
    form_.OnPaint(&form_);
  }
}

bool GlSurface::event(QEvent* e) {
  if (e->type() == kRepaintEvent) {
    paintPending_.store(false);
    paintNow();
    return true;
  }
  return QWindow::event(e);
}

void GlSurface::exposeEvent(QExposeEvent* /*e*/) { paintNow(); }

void GlSurface::resizeEvent(QResizeEvent* /*e*/) {
  // Before a context is bound the size is only remembered as not yet delivered.
  if (makeContextCurrent()) {
    deliverResizeIfChanged();
  }
}

void GlSurface::keyPressEvent(QKeyEvent* e) {
  if (FormWindow* w = windowOf(form_)) {
    w->keyFromAnywhere(e);
  }
}

// ---- FormWindow ----

FormWindow::FormWindow(TForm& form)
    : QMainWindow(nullptr, flagsFor(form.BorderIcons)), form_(form) {
  setWindowTitle(QString::fromStdString(form.Caption));
  setFont(toQFont(form.Font));
  auto* client = new QWidget(this);
  fillBackground(*client, form.Color);
  setCentralWidget(client);
  container = client;
  buildMenu();
  buildControls();
}

void FormWindow::buildMenu() {
  if (form_.Menu == nullptr) {
    return;
  }
  QMenuBar* bar = menuBar();
  bar->setNativeMenuBar(false);  // the bar belongs to the window, not to a desktop-wide menu
  bar->installEventFilter(this);
  const auto captionsOf = [](const std::vector<TMenuItem*>& items) {
    std::vector<std::string> captions;
    captions.reserve(items.size());
    for (const TMenuItem* item : items) {
      captions.push_back(item->Caption);
    }
    return captions;
  };
  const auto label = [](const TMenuItem& item, int mnemonic) {
    return QString::fromStdString(MarkMnemonic(item.Caption, mnemonic));
  };
  const std::vector<TMenuItem*>& top = form_.Menu->Items;
  const std::vector<int> topMnemonics = AutoMnemonics(captionsOf(top));
  for (std::size_t i = 0; i < top.size(); ++i) {
    TMenuItem* item = top[i];
    if (item->Items.empty()) {
      QAction* action = bar->addAction(label(*item, topMnemonics[i]));
      QObject::connect(action, &QAction::triggered, [item] { item->Click(); });
      continue;
    }
    QMenu* menu = bar->addMenu(label(*item, topMnemonics[i]));
    const std::vector<int> subMnemonics = AutoMnemonics(captionsOf(item->Items));
    for (std::size_t j = 0; j < item->Items.size(); ++j) {
      TMenuItem* sub = item->Items[j];
      QAction* action = menu->addAction(label(*sub, subMnemonics[j]));
      QObject::connect(action, &QAction::triggered, [sub] { sub->Click(); });
    }
  }
}

void FormWindow::buildControls() {
  for (TControl* control : form_.Controls) {
    auto* memo = dynamic_cast<TMemo*>(control);
    if (memo == nullptr) {
      continue;
    }
    auto* edit = new QPlainTextEdit(container);
    edit->setGeometry(memo->Left, memo->Top, memo->Width, memo->Height);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setFont(toQFont(memo->Font));
    QPalette p = edit->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      p.setColor(group, QPalette::Base, toQColor(memo->Color));
      p.setColor(group, QPalette::Text, toQColor(memo->Font.Color));
    }
    edit->setPalette(p);
    QStringList lines;
    for (const std::string& line : memo->Lines) {
      lines << QString::fromStdString(line);
    }
    edit->setPlainText(lines.join('\n'));
    edit->setReadOnly(memo->ReadOnly);
    edit->setTextInteractionFlags(memo->ReadOnly ? Qt::NoTextInteraction
                                                 : Qt::TextEditorInteraction);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFocusPolicy(memo->Enabled ? Qt::StrongFocus : Qt::NoFocus);
    edit->setEnabled(memo->Enabled);
  }
}

QMargins FormWindow::frameInDevicePixels() const {
  const QWindow* handle = windowHandle();
  if (handle == nullptr) {
    return {};
  }
  const QMargins frame = handle->frameMargins();
  if (frame.isNull()) {
    return {};  // not framed (yet)
  }
  if (const std::optional<QMargins> exact = nativeFrameExtents(*handle)) {
    return *exact;
  }
  const qreal ratio = devicePixelRatioF();
  return {qRound(frame.left() * ratio), qRound(frame.top() * ratio), qRound(frame.right() * ratio),
          qRound(frame.bottom() * ratio)};
}

void FormWindow::fitAndPlace() {
  // Designed sizes and places are outer (frame included) at 96 dpi. The sums are done in device
  // pixels, where the frame is exact, and only the client rectangle goes back to Qt's units.
  const qreal ratio = devicePixelRatioF();
  const QMargins frame = frameInDevicePixels();
  const int outerWidth = qRound(form_.Width * ratio);
  const int outerHeight = qRound(form_.Height * ratio);
  const int clientWidth = std::max(1, outerWidth - frame.left() - frame.right());
  const int clientHeight = std::max(1, outerHeight - frame.top() - frame.bottom());
  int outerLeft = qRound(form_.Left * ratio);
  int outerTop = qRound(form_.Top * ratio);
  if (form_.Position == TPosition::poScreenCenter) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    outerLeft =
        qRound(screen.x() * ratio) + std::max(0, (qRound(screen.width() * ratio) - outerWidth) / 2);
    outerTop = qRound(screen.y() * ratio) +
               std::max(0, (qRound(screen.height() * ratio) - outerHeight) / 2);
  }
  setGeometry(qRound((outerLeft + frame.left()) / ratio), qRound((outerTop + frame.top()) / ratio),
              std::max(1, qRound(clientWidth / ratio)), std::max(1, qRound(clientHeight / ratio)));
}

void FormWindow::showForm() {
  const bool first = !form_.impl().shownBefore;
  form_.impl().shownBefore = true;
  if (first) {
    fitAndPlace();
  }
  show();
  raise();
  activateWindow();
  if (!first) {
    return;
  }
  // The frame is known only once the window manager has framed the window: fit once it is.
  auto* timer = new QTimer(this);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, this, [this, timer] {
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull()) {
      fitAndPlace();
    }
    if (!frame.isNull() || ++fitAttempts_ >= 50) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

void FormWindow::closeEvent(QCloseEvent* e) {
  e->accept();  // a closed form is hidden; the main form's close also ends the loop
  if (Application.IsMainForm(&form_)) {
    QCoreApplication::exit(0);
  }
}

void FormWindow::keyFromAnywhere(QKeyEvent* e) {
  WORD key = virtualKey(*e);
  if (key == 0 || !form_.OnKeyDown) {
    return;
  }
  form_.OnKeyDown(&form_, key, shiftState(e->modifiers()));
  if (key == 0x79 && form_.Menu != nullptr && !menuBar()->actions().isEmpty()) {
    menuBar()->setActiveAction(menuBar()->actions().first());  // F10 opens the first menu
  }
}

bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
  // Leaving the menu (Escape, or a command chosen after Alt) hands the focus back to the widget
  // that had it before, but the GL surface is a native window, not a widget: the bar then keeps
  // the focus with nothing selected and would swallow every key, Escape included. Keys reaching
  // an idle bar belong to the form. Modifiers stay with the bar: a focus change between Alt's
  // press and release would cancel the Alt navigation.
  if (e->type() == QEvent::KeyPress && watched == menuBar() &&
      menuBar()->activeAction() == nullptr) {
    auto* key = static_cast<QKeyEvent*>(e);
    switch (key->key()) {
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Shift:
    case Qt::Key_Control: return false;
    default: break;
    }
    menuBar()->clearFocus();
    keyFromAnywhere(key);
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

void FormWindow::keyPressEvent(QKeyEvent* e) { keyFromAnywhere(e); }

bool FormWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate && form_.OnDeactivate) {
    // Only another window of this program deactivates a form; switching applications does not.
    QWidget* now = QApplication::activeWindow();
    if (now != nullptr && now != this) {
      form_.OnDeactivate(&form_);
    }
  }
  return QMainWindow::event(e);
}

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
  if (impl_->surface != nullptr) {
    return impl_->surface->deviceSize().width();
  }
  const FormWindow* w = impl_->window.get();
  return w != nullptr ? qRound(w->container->width() * w->devicePixelRatio()) : 0;
}

int TForm::ClientHeight() const {
  if (impl_->surface != nullptr) {
    return impl_->surface->deviceSize().height();
  }
  const FormWindow* w = impl_->window.get();
  return w != nullptr ? qRound(w->container->height() * w->devicePixelRatio()) : 0;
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
  qtApplication = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle(new MenuKeyStyle);  // owned by Qt from here on
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the analyzer cannot see Qt take the style

void TApplication::runLoop() {  // NOLINT(readability-make-member-function-const)
  MainForm()->Show();
  QApplication::exec();
}

void TApplication::finalizeToolkit() { qtApplication.reset(); }
