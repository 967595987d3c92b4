// The native window behind a TForm, and what a form keeps of it. Private to platform/qt.
#pragma once

#include "platform/Forms.h"

#include <QMainWindow>
#include <QSize>

#include <memory>

class QKeyEvent;
class QWindow;

namespace qt {

class GlSurface;

// One QMainWindow per form: its menu bar, its controls or GL surface, its keys and activation.
class FormWindow : public QMainWindow {
public:
  explicit FormWindow(TForm& form);

  [[nodiscard]] TForm& form() const { return form_; }

  // Puts `surface` in the client area in place of the plain client widget; the window owns it.
  void embedSurface(QWindow* surface);
  // The widget the surface fills, while it is shown; else null.
  [[nodiscard]] QWidget* surfaceContainer() const { return surfaceShown_ ? client_ : nullptr; }
  // For a surface no context can draw on: the client area shows the form's colour instead.
  void showColourInsteadOfSurface();
  [[nodiscard]] QSize clientDeviceSize() const;
  // The largest picture, in device pixels, the surface's context can draw (its viewport limit):
  // the client area is never made larger.
  void limitSurface(QSize largest);

  void keyFromAnywhere(QKeyEvent* e);
  // The first show fits the window to the form's designed outer size and place.
  void showForm();

protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void buildMenu();
  void buildControls();
  void fitAndPlace();
  void applyLimits();

  QSize surfaceLimit_;  // device pixels; empty until a context has told it

  TForm& form_;
  QWidget* client_ = nullptr;
  QWindow* surface_ = nullptr;  // owned by its container, the client widget once embedded
  bool surfaceShown_ = false;   // its container is the client widget
  bool shownBefore_ = false;
  int fitAttempts_ = 0;
};

}  // namespace qt

struct WindowHandle {
  TForm* form = nullptr;
};

struct TForm::Impl {
  explicit Impl(TForm& owner) : hwnd{&owner} {}

  WindowHandle hwnd;
  std::unique_ptr<qt::FormWindow> window;  // made by the first Handle()
  qt::GlSurface* surface = nullptr;        // made by the first GetDC, embedded in the window
};
