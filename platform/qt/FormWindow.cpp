// A form's window: menu bar with automatic mnemonics, controls, the embedded GL surface, keys
// routed to the form, activation and closing.
#include "FormWindow.h"

#include "platform/qt/QtValues.h"
#include "platform/qt/x11/X11Frame.h"

#include "platform/common/Mnemonics.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace qt {

namespace {

// No window side grows past this many device pixels, whatever the screens add up to: a frame
// buffer beyond it costs gigabytes.
constexpr int kLargestSide = 16384;

// While an AT-SPI client listens, Qt's accessibility bridge takes every key event the window
// system delivers to a window, asks the registry whether a screen reader wants it, and posts a
// copy to the window once the registry answers. The menu bar has acted on Alt's press and
// release before the bridge took them (its shortcut override and its application-wide filter
// come first), so the copies are an Alt seen twice: when the answers come after the release,
// as for a quick tap under load, the copied press arms the bar again and the copied release
// leaves the navigation Alt just started. The window drops those copies; a copy is the only key
// event a window receives that the window system did not deliver.
class RepostedAltFilter : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject* /*watched*/, QEvent* e) override {
    if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) || e->spontaneous()) {
      return false;
    }
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Alt || key == Qt::Key_Meta;
  }
};

}  // namespace

FormWindow::FormWindow(TForm& form)
    : QMainWindow(nullptr, flagsFor(form.BorderIcons, Application.IsDialog(&form))), form_(form) {
  setWindowTitle(QString::fromStdString(form.Caption));
  setFont(toQFont(form.Font));
  client_ = new QWidget(this);
  fillBackground(*client_, form.Color);
  setCentralWidget(client_);
  buildMenu();
  buildControls();
  // The limits follow the desktop: a screen added, removed or resized changes them.
  const auto watch = [this](QScreen* screen) {
    QObject::connect(screen, &QScreen::virtualGeometryChanged, this, [this] { applyLimits(); });
  };
  for (QScreen* screen : QGuiApplication::screens()) {
    watch(screen);
  }
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
    watch(screen);
    applyLimits();
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { applyLimits(); });
  applyLimits();
}

void FormWindow::buildMenu() {
  if (form_.Menu == nullptr) {
    return;
  }
  QMenuBar* bar = menuBar();
  bar->setNativeMenuBar(false);  // the bar belongs to the window, not to a desktop-wide menu
  bar->installEventFilter(this);
  const std::vector<TMenuItem*>& top = form_.Menu->Items;
  const std::vector<std::string> topCaptions = MenuCaptions(top);
  for (std::size_t i = 0; i < top.size(); ++i) {
    TMenuItem* item = top[i];
    const QString caption = QString::fromStdString(topCaptions[i]);
    if (item->Items.empty()) {
      QAction* action = bar->addAction(caption);
      QObject::connect(action, &QAction::triggered, [item] { item->Click(); });
      continue;
    }
    QMenu* menu = bar->addMenu(caption);
    menu->setFont(font());  // a drop-down is a window of its own: it takes no font from the bar
    const std::vector<std::string> subCaptions = MenuCaptions(item->Items);
    for (std::size_t j = 0; j < item->Items.size(); ++j) {
      TMenuItem* sub = item->Items[j];
      QAction* action = menu->addAction(QString::fromStdString(subCaptions[j]));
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
    auto* edit = new QTextEdit(client_);
    edit->setGeometry(memo->Left, memo->Top, memo->Width, memo->Height);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setAcceptRichText(false);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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
    // The lines keep their designed widths and pitch whatever family draws them.
    QFont font = toQFont(memo->Font);
    const qreal pitch = keepDesignedLayout(memo->Font, font, lines);
    edit->setFont(font);
    edit->setPlainText(lines.join('\n'));
    QTextCursor all(edit->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(pitch, QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(block);
    edit->setReadOnly(memo->ReadOnly);
    edit->setTextInteractionFlags(memo->ReadOnly ? Qt::NoTextInteraction
                                                 : Qt::TextEditorInteraction);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFocusPolicy(memo->Enabled ? Qt::StrongFocus : Qt::NoFocus);
    edit->setEnabled(memo->Enabled);
  }
}

void FormWindow::embedSurface(QWindow* surface) {
  QWidget* container = QWidget::createWindowContainer(surface, this);
  // The form itself takes the focus, not the container (which would hand it to the surface):
  // keys then reach the menu bar and the form, and leaving the menu's keyboard mode gives the
  // focus back to the form.
  container->setFocusPolicy(Qt::NoFocus);
  setFocusPolicy(Qt::StrongFocus);
  QPalette p = container->palette();
  p.setColor(QPalette::Window, palette().color(QPalette::Window));
  container->setPalette(p);
  container->setAutoFillBackground(true);
  setCentralWidget(container);  // replaces (and deletes) the plain client widget
  client_ = container;
  surface_ = surface;
  surfaceShown_ = true;
  applyLimits();
}

void FormWindow::showColourInsteadOfSurface() {
  if (surface_ == nullptr || !surfaceShown_) {
    return;
  }
  // The surface stays, hidden, in a container the window still owns: its device context remains
  // valid for every later call, it only shows nothing.
  QWidget* container = takeCentralWidget();
  container->setParent(this);
  container->hide();
  client_ = new QWidget(this);
  fillBackground(*client_, form_.Color);
  setCentralWidget(client_);
  surfaceShown_ = false;
}

QSize FormWindow::clientDeviceSize() const {
  if (surface_ != nullptr && surfaceShown_) {
    return toDeviceSize(surface_->size(), surface_->devicePixelRatio());
  }
  return toDeviceSize(client_->size(), devicePixelRatio());
}

void FormWindow::limitSurface(QSize largest) {
  surfaceLimit_ = largest;
  applyLimits();
}

void FormWindow::applyLimits() {
  // A window larger than the whole desktop shows nothing more, and a surface larger than its
  // context's viewport draws nothing more: both only cost memory (a window of 65535 x 65535 asks
  // for 16 GiB of image). The bounds are in device pixels, the sizes Qt takes in its units.
  const qreal ratio = devicePixelRatio();
  QSize desktop(kLargestSide, kLargestSide);
  if (const QScreen* s = screen()) {
    desktop = desktop.boundedTo(s->virtualSize() * ratio);
  }
  const auto toUnits = [ratio](QSize device) {
    return QSize(std::max(1, static_cast<int>(device.width() / ratio)),
                 std::max(1, static_cast<int>(device.height() / ratio)));
  };
  setMaximumSize(toUnits(desktop));
  if (surface_ != nullptr) {
    const QSize surface =
        toUnits(surfaceLimit_.isEmpty() ? desktop : surfaceLimit_.boundedTo(desktop));
    surface_->setMaximumSize(surface);
    if (QWidget* container = surfaceShown_ ? client_ : nullptr) {
      container->setMaximumSize(surface);
    }
  }
}

void FormWindow::resizeEvent(QResizeEvent* e) {
  // The size hints bind only a window manager that honours them. A size past the limits set by
  // anything else (another client, a manager ignoring the hints) is taken back at once, before
  // anything is painted at it.
  const QSize bounded = e->size().boundedTo(maximumSize());
  if (bounded != e->size()) {
    resize(bounded);
    return;
  }
  QMainWindow::resizeEvent(e);
}

void FormWindow::fitAndPlace() { setGeometry(clientGeometryFor(form_, *this)); }

void FormWindow::showForm() {
  const bool first = !shownBefore_;
  shownBefore_ = true;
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
  if (key == VK_F10 && form_.Menu != nullptr && !menuBar()->actions().isEmpty()) {
    // F10 opens the first menu with its first item current, as every keyboard path does. The
    // bar takes the focus, as it does after Alt, so that once the arrows reach a title without a
    // menu ("О программе...") Return and Escape still go to the bar.
    QAction* first = menuBar()->actions().first();
    menuBar()->setFocus(Qt::MenuBarFocusReason);
    menuBar()->setActiveAction(first);
    if (QMenu* menu = first->menu(); menu != nullptr && !menu->actions().isEmpty()) {
      menu->setActiveAction(menu->actions().first());
    }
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
  if (e->type() == QEvent::WindowActivate) {
    Application.FormActivated(form_);
  }
  if (e->type() == QEvent::WinIdChange && windowHandle() != nullptr && form_.Menu != nullptr) {
    const QString name = QStringLiteral("reposted Alt");
    if (windowHandle()->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) == nullptr) {
      auto* filter = new RepostedAltFilter(windowHandle());
      filter->setObjectName(name);
      windowHandle()->installEventFilter(filter);
    }
  }
  return QMainWindow::event(e);
}

}  // namespace qt
