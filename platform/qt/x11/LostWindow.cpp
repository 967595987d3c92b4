// Watching the main window's X windows for destruction by another client. Nothing drawn into a
// destroyed window reaches the screen, and Mesa's rasterizer writes out of bounds when a context
// bound to one is flushed or destroyed: the program ends before either can happen.
#include "LostWindow.h"

#include "platform/qt/FormWindow.h"
#include "platform/qt/GlSurface.h"
#include "platform/qt/Guards.h"
#include "platform/qt/QtState.h"

#include "platform/Ending.h"
#include "platform/Forms.h"
#include "platform/MMSystem.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdint>

namespace qt {

namespace {

class MainWindowWatch : public QAbstractNativeEventFilter {
public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    if (eventType != "xcb_generic_event_t") {
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    constexpr std::uint8_t kSentBit = 0x80;
    if ((event->response_type & ~kSentBit) != XCB_DESTROY_NOTIFY) {
      return false;
    }
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (isMainWindow(destroyed->window)) {
      endAsLost();
    }
    return false;
  }

private:
  static bool isMainWindow(xcb_window_t id) {
    const TForm* main = Application.MainForm();
    const FormWindow* window = main != nullptr ? main->impl().window.get() : nullptr;
    if (window == nullptr) {
      return false;
    }
    // internalWinId() makes no window: an id not yet made is 0 and matches nothing.
    if (static_cast<xcb_window_t>(window->internalWinId()) == id) {
      return true;
    }
    const GlSurface* surface = main->impl().surface;
    return surface != nullptr && surface->handle() != nullptr &&
           static_cast<xcb_window_t>(surface->winId()) == id;
  }

  [[noreturn]] static void endAsLost() {
    KillAllTimers();  // no tick asks for another frame
    // The context stays current on the destroyed drawable: releasing it flushes into that
    // drawable, where Mesa's llvmpipe faulted now and then. The end at once touches neither.
    Abandon(ending::kMainWindowDestroyed);
  }
};

}  // namespace

void WatchMainWindow(bool running) {
  QAbstractNativeEventFilter*& watch = state.lostWindow.watch;
  if (running && watch == nullptr) {
    watch = new MainWindowWatch;
    QCoreApplication::instance()->installNativeEventFilter(watch);
  } else if (!running && watch != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(watch);
    delete watch;
    watch = nullptr;
  }
}

}  // namespace qt
