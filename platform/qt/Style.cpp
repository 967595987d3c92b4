// The menu-key style and the deferred standard icon it hands out.
#include "Style.h"

#include <QIcon>
#include <QIconEngine>
#include <QPixmap>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace qt {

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

}  // namespace

QProxyStyle* MakeMenuKeyStyle() { return new MenuKeyStyle; }

}  // namespace qt
