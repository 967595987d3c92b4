// Drawing the program's windows on an X screen with 8 bits or fewer a pixel. Qt's raster back
// end has no image format for such visuals (colour maps, or 3-3-2 bits of true colour): every
// window stays black and each paint attempt writes warnings. Here every top-level widget is
// rendered into an RGB image after Qt has tried, converted to the window's pixel values (its
// visual's masks, or colours allocated in its colour map) and put into the window.
#include "ShallowScreen.h"

#include "platform/qt/QtState.h"
#include "platform/qt/QtValues.h"
#include "platform/qt/decisions/TrueColour.h"
#include "platform/qt/x11/X11Connection.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <vector>

namespace qt {

namespace {

constexpr int kShallowDepth = 8;            // this depth and below
constexpr std::size_t kColourBudget = 200;  // cells taken from a shared colour map at most
constexpr int kOwnCellPixels = 24;          // pixels of one colour that earn it a cell

struct PixelFormat {
  std::uint8_t depth = 0;
  std::uint8_t bitsPerPixel = 0;
  std::uint8_t scanlinePad = 0;
};

PixelFormat formatForDepth(xcb_connection_t* c, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0;
       xcb_format_next(&it)) {
    if (it.data->depth == depth) {
      return {depth, it.data->bits_per_pixel, it.data->scanline_pad};
    }
  }
  return {};
}

const xcb_visualtype_t* visualType(xcb_connection_t* c, xcb_visualid_t id) {
  for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem > 0;
       xcb_screen_next(&s)) {
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0;
         xcb_depth_next(&d)) {
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0;
           xcb_visualtype_next(&v)) {
        if (v.data->visual_id == id) {
          return v.data;
        }
      }
    }
  }
  return nullptr;
}

// What one X window needs to be drawn into.
struct Target {
  xcb_gcontext_t gc = 0;
  PixelFormat format;
  const xcb_visualtype_t* visual = nullptr;
  xcb_colormap_t colormap = 0;
};

class ShallowPainter : public QObject {
public:
  explicit ShallowPainter(QObject* parent) : QObject(parent) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(0);
    QObject::connect(&flushTimer_, &QTimer::timeout, this, [this] { flush(); });
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::Resize:
      if (auto* widget = qobject_cast<QWidget*>(watched)) {
        schedule(widget->window());
      } else if (auto* window = qobject_cast<QWindow*>(watched)) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (top->windowHandle() == window) {
            schedule(top);
          }
        }
      }
      break;
    default: break;
    }
    return false;
  }

private:
  // After the event at hand, once Qt's own attempt is over: drawn once however many events.
  void schedule(QWidget* window) {
    if (std::find(pending_.begin(), pending_.end(), window) == pending_.end()) {
      pending_.emplace_back(window);
    }
    if (!flushTimer_.isActive()) {
      flushTimer_.start();
    }
  }

  void flush() {
    const std::vector<QPointer<QWidget>> windows = std::move(pending_);
    pending_.clear();
    for (const QPointer<QWidget>& window : windows) {
      if (window != nullptr && window->isVisible() && window->internalWinId() != 0) {
        draw(*window);
      }
    }
  }

  Target* targetFor(xcb_connection_t* c, xcb_window_t id) {
    auto found = targets_.find(id);
    if (found != targets_.end()) {
      return &found->second;
    }
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    Target target;
    if (attributes != nullptr && geometry != nullptr) {
      target.visual = visualType(c, attributes->visual);
      target.colormap = attributes->colormap;
      target.format = formatForDepth(c, geometry->depth);
    }
    std::free(attributes);
    std::free(geometry);
    if (target.visual == nullptr || target.format.bitsPerPixel != 8) {
      return nullptr;  // nothing this knows how to write
    }
    if (target.visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) {
      target.colormap = levelsMap(c, id, *target.visual);
    }
    target.gc = xcb_generate_id(c);
    xcb_create_gc(c, target.gc, id, 0, nullptr);
    return &targets_.emplace(id, target).first->second;
  }

  // A DirectColor window's map as TrueColor's is fixed: each channel's entries an even ramp
  // from black to full, so that pixels built from the masks show the colours they stand for.
  // The map Qt made for the window holds no such ramp (its entries are unset: all black).
  static xcb_colormap_t levelsMap(xcb_connection_t* c, xcb_window_t id,
                                  const xcb_visualtype_t& visual) {
    const auto top = [](std::uint32_t mask) { return mask >> std::countr_zero(mask); };
    const auto shift = [](std::uint32_t mask) { return std::countr_zero(mask); };
    const std::uint32_t masks[3] = {visual.red_mask, visual.green_mask, visual.blue_mask};
    const std::uint8_t flags[3] = {XCB_COLOR_FLAG_RED, XCB_COLOR_FLAG_GREEN, XCB_COLOR_FLAG_BLUE};
    std::uint32_t levels = 0;
    for (const std::uint32_t mask : masks) {
      if (mask != 0) {
        levels = std::max(levels, top(mask) + 1);
      }
    }
    std::vector<xcb_coloritem_t> items;
    for (std::uint32_t level = 0; level < levels; ++level) {
      xcb_coloritem_t item{};
      std::uint16_t* values[3] = {&item.red, &item.green, &item.blue};
      for (int k = 0; k < 3; ++k) {
        if (masks[k] != 0 && level <= top(masks[k])) {
          item.pixel |= level << static_cast<unsigned>(shift(masks[k]));
          *values[k] = static_cast<std::uint16_t>(level * 65535U / top(masks[k]));
          item.flags |= flags[k];
        }
      }
      items.push_back(item);
    }
    const xcb_colormap_t map = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_ALL, map, id, visual.visual_id);
    xcb_store_colors(c, map, static_cast<std::uint32_t>(items.size()), items.data());
    xcb_change_window_attributes(c, id, XCB_CW_COLORMAP, &map);
    return map;
  }

  // Pixel values for every colour in `image`, from the window's colour map. A colour covering
  // many pixels (a background, a text colour) gets a cell of its own while the budget lasts;
  // the odd shades of antialiased text take the nearest colour held, among them a coarse cube
  // and a grey ramp taken once at the start.
  std::unordered_map<QRgb, std::uint32_t> allocate(xcb_connection_t* c, const Target& target,
                                                   const QImage& image) {
    if (held_.empty()) {
      std::vector<QRgb> base;
      for (int r = 0; r < 4; ++r) {
        for (int g = 0; g < 4; ++g) {
          for (int b = 0; b < 4; ++b) {
            base.push_back(qRgb(r * 85, g * 85, b * 85));
          }
        }
      }
      for (int grey = 1; grey < 16; ++grey) {
        base.push_back(qRgb(grey * 17, grey * 17, grey * 17));
      }
      allocateCells(c, target, base);
    }
    std::unordered_map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        ++counts[line[x] & 0xFFFFFFU];
      }
    }
    std::vector<QRgb> own;
    for (const auto& [rgb, count] : counts) {
      if (count >= kOwnCellPixels && !cells_.contains(rgb)) {
        own.push_back(rgb);
      }
    }
    allocateCells(c, target, own);
    std::unordered_map<QRgb, std::uint32_t> pixels;
    for (const auto& entry : counts) {
      const auto cell = cells_.find(entry.first);
      pixels[entry.first] = cell != cells_.end() ? cell->second : nearestHeld(entry.first);
    }
    return pixels;
  }

  void allocateCells(xcb_connection_t* c, const Target& target, const std::vector<QRgb>& colours) {
    std::vector<std::pair<QRgb, xcb_alloc_color_cookie_t>> asked;
    for (const QRgb rgb : colours) {
      if (mapFull_ || held_.size() + asked.size() >= kColourBudget) {
        break;
      }
      const auto wide = [](int v) { return static_cast<std::uint16_t>(v * 257); };
      asked.emplace_back(rgb, xcb_alloc_color(c, target.colormap, wide(qRed(rgb)),
                                              wide(qGreen(rgb)), wide(qBlue(rgb))));
    }
    for (const auto& [rgb, cookie] : asked) {
      xcb_alloc_color_reply_t* reply = xcb_alloc_color_reply(c, cookie, nullptr);
      if (reply == nullptr) {
        mapFull_ = true;
        continue;
      }
      cells_[rgb] = reply->pixel;
      held_.emplace_back(qRgb(reply->red >> 8U, reply->green >> 8U, reply->blue >> 8U),
                         reply->pixel);
      std::free(reply);
    }
  }

  [[nodiscard]] std::uint32_t nearestHeld(QRgb rgb) const {
    std::uint32_t best = 0;
    int bestDistance = -1;
    for (const auto& [colour, pixel] : held_) {
      const int dr = qRed(colour) - qRed(rgb);
      const int dg = qGreen(colour) - qGreen(rgb);
      const int db = qBlue(colour) - qBlue(rgb);
      const int distance = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || distance < bestDistance) {
        bestDistance = distance;
        best = pixel;
      }
    }
    return best;
  }

  void draw(QWidget& window) {
    xcb_connection_t* c = QtX11Connection();
    if (c == nullptr) {
      return;
    }
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    const Target* target = targetFor(c, id);
    if (target == nullptr) {
      return;
    }
    const qreal ratio = window.devicePixelRatioF();
    QImage image(toDeviceSize(window.size(), ratio), QImage::Format_RGB32);
    if (image.isNull()) {
      return;
    }
    image.setDevicePixelRatio(ratio);
    image.fill(window.palette().color(QPalette::Window));
    window.render(&image);

    const std::uint8_t klass = target->visual->_class;
    const bool trueColour =
        klass == XCB_VISUAL_CLASS_TRUE_COLOR || klass == XCB_VISUAL_CLASS_DIRECT_COLOR;
    const std::unordered_map<QRgb, std::uint32_t> pixels =
        trueColour ? std::unordered_map<QRgb, std::uint32_t>() : allocate(c, *target, image);
    const ChannelMasks masks{target->visual->red_mask, target->visual->green_mask,
                             target->visual->blue_mask};
    const int width = image.width();
    const int pad = std::max(8, static_cast<int>(target->format.scanlinePad)) / 8;
    const int stride = (width + pad - 1) / pad * pad;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * image.height());
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      std::uint8_t* out = bytes.data() + static_cast<std::ptrdiff_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        const QRgb rgb = line[x] & 0xFFFFFFU;
        const std::uint32_t pixel = trueColour
                                        ? TrueColourPixel(qRed(rgb), qGreen(rgb), qBlue(rgb), masks)
                                        : pixels.at(rgb);
        out[x] = static_cast<std::uint8_t>(pixel);
      }
    }
    // In bands of rows that each fit into one request.
    const std::uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4U - 64U;
    const int rowsPerRequest =
        std::max(1, static_cast<int>(maxBytes / static_cast<std::uint32_t>(stride)));
    for (int top = 0; top < image.height(); top += rowsPerRequest) {
      const int rows = std::min(rowsPerRequest, image.height() - top);
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, target->gc, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0,
                    target->format.depth, static_cast<std::uint32_t>(stride * rows),
                    bytes.data() + static_cast<std::ptrdiff_t>(top) * stride);
    }
    xcb_flush(c);
  }

  std::vector<QPointer<QWidget>> pending_;
  QTimer flushTimer_;
  std::unordered_map<xcb_window_t, Target> targets_;
  std::unordered_map<QRgb, std::uint32_t> cells_;     // colours with a cell of their own
  std::vector<std::pair<QRgb, std::uint32_t>> held_;  // colours allocated, as the map has them
  bool mapFull_ = false;
};

// Qt's own paint attempts on such a screen fail, each with a warning: those are not news.
void quietPaintFailures(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && (text.startsWith(QLatin1String("QPainter::")) ||
                               text.startsWith(QLatin1String("QWidget::paintEngine:")))) {
    return;
  }
  if (state.shallowScreen.before != nullptr) {
    state.shallowScreen.before(type, context, text);
  }
}

}  // namespace

void DrawWindowsOnShallowScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (QtX11Connection() == nullptr || screen == nullptr || screen->depth() > kShallowDepth) {
    return;
  }
  state.shallowScreen.before = qInstallMessageHandler(quietPaintFailures);
  qApp->installEventFilter(new ShallowPainter(qApp));
}

}  // namespace qt
