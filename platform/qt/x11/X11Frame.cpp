// Window placement: the window manager's frame, read exactly from X11 through libxcb, and the
// client rectangle that gives a form its designed outer one. (X11Connection.cpp holds the rest of
// what talks to X directly.)
#include "X11Frame.h"

#include "platform/qt/QtState.h"
#include "platform/qt/x11/X11Connection.h"

#include "platform/Forms.h"
#include "platform/common/Placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace qt {

namespace {

// The window manager's frame around a window in device pixels, from its _NET_FRAME_EXTENTS.
// QWindow::frameMargins() rounds each side to whole device-independent pixels, which loses the
// odd pixel on a scaled screen (a 1 px border becomes 2 px at scale 2). Empty off X11.
std::optional<QMargins> nativeFrameExtents(const QWindow& window) {
  xcb_connection_t* connection = QtX11Connection();
  if (connection == nullptr) {
    return std::nullopt;
  }
  static_assert(XCB_ATOM_NONE == 0 && sizeof(xcb_atom_t) == sizeof state.x11.frameExtentsAtom);
  if (state.x11.frameExtentsAtom == XCB_ATOM_NONE) {
    static constexpr std::string_view name = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, name.size(), name.data()), nullptr);
    if (atom != nullptr) {
      state.x11.frameExtentsAtom = atom->atom;
      std::free(atom);
    }
    if (state.x11.frameExtentsAtom == XCB_ATOM_NONE) {
      return std::nullopt;
    }
  }
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()),
                       state.x11.frameExtentsAtom, XCB_ATOM_CARDINAL, 0, 4),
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

QMargins frameInDevicePixels(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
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
  const qreal ratio = window.devicePixelRatioF();
  return {qRound(frame.left() * ratio), qRound(frame.top() * ratio), qRound(frame.right() * ratio),
          qRound(frame.bottom() * ratio)};
}

}  // namespace

QRect clientGeometryFor(const TForm& form, const QWidget& window) {
  // Designed sizes and places are outer (frame included) at 96 dpi. The sums are done in device
  // pixels, where the frame is exact, and only the client rectangle goes back to Qt's units.
  const qreal ratio = window.devicePixelRatioF();
  const QMargins frame = frameInDevicePixels(window);
  const auto inDevicePixels = [ratio](const QRect& r) {
    const int left = qRound(r.x() * ratio);
    const int top = qRound(r.y() * ratio);
    return PixelRect{left, top, qRound((r.x() + r.width()) * ratio) - left,
                     qRound((r.y() + r.height()) * ratio) - top};
  };
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QScreen* screen = window.screen() != nullptr ? window.screen() : primary;
  // Centred on the primary screen, kept on the available area of the window's own.
  const PixelRect centreIn = primary != nullptr ? inDevicePixels(primary->geometry()) : PixelRect{};
  const PixelRect area =
      screen != nullptr ? inDevicePixels(screen->availableGeometry()) : PixelRect{};
  const PixelRect outer =
      PlacedOuterRect({form.Left, form.Top, form.Width, form.Height}, ratio,
                      form.Position == TPosition::poScreenCenter, centreIn, area);
  const int clientWidth = std::max(1, outer.width - frame.left() - frame.right());
  const int clientHeight = std::max(1, outer.height - frame.top() - frame.bottom());
  QRect client(qRound((outer.left + frame.left()) / ratio),
               qRound((outer.top + frame.top()) / ratio), std::max(1, qRound(clientWidth / ratio)),
               std::max(1, qRound(clientHeight / ratio)));
  // Qt places the client in its own units, and rounding to them can put the frame a device pixel
  // past the area's edge at a fractional or large scale: the client is held to the positions whose
  // frame lies within the area.
  if (screen != nullptr) {
    const QRect qtArea = screen->availableGeometry();
    const auto span = [ratio](int start, int length, int before, int after) {
      const int first = static_cast<int>(std::ceil((start * ratio + before) / ratio));
      const int end = static_cast<int>(std::floor(((start + length) * ratio - after) / ratio));
      return std::pair{first, std::max(first + 1, end)};
    };
    const auto [left, right] = span(qtArea.x(), qtArea.width(), frame.left(), frame.right());
    const auto [top, bottom] = span(qtArea.y(), qtArea.height(), frame.top(), frame.bottom());
    client.setWidth(std::min(client.width(), right - left));
    client.setHeight(std::min(client.height(), bottom - top));
    client.moveLeft(std::clamp(client.x(), left, right - client.width()));
    client.moveTop(std::clamp(client.y(), top, bottom - client.height()));
  }
  return client;
}

}  // namespace qt
