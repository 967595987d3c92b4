// Qt half of the platform layer: the native windows behind TForm and the GL surface behind HDC.
#pragma once

#include "platform/Forms.h"
#include "platform/WinApi.h"

#include <QMainWindow>
#include <QMargins>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSize>
#include <QSurfaceFormat>
#include <QWindow>

#include <atomic>
#include <memory>

class GlSurface;
class FormWindow;

struct WindowHandle {
  TForm* form = nullptr;
};

struct RenderingContext {
  QOpenGLContext context;
};

struct DeviceContext {
  GlSurface* surface = nullptr;
  // Stands in for the window while it has no native surface yet: the context can be current
  // from the creation handler on, before the form is shown and the window is made.
  std::unique_ptr<QOffscreenSurface> standIn;
  RenderingContext* current = nullptr;  // the context made current on this DC, if any
};

struct TForm::Impl {
  explicit Impl(TForm& owner) : hwnd{&owner} {}

  WindowHandle hwnd;
  std::unique_ptr<FormWindow> window;
  GlSurface* surface = nullptr;  // owned by the window's container once GetDC made it
  std::unique_ptr<DeviceContext> dc;
  bool shownBefore = false;
};

// The OpenGL client area of a form: a native surface embedded with createWindowContainer.
class GlSurface : public QWindow {
public:
  explicit GlSurface(TForm& form);

  void requestPaint();  // any thread
  [[nodiscard]] QSize deviceSize() const;
  DeviceContext* dc = nullptr;

protected:
  bool event(QEvent* e) override;
  void exposeEvent(QExposeEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  bool makeContextCurrent();
  void deliverResizeIfChanged();
  void paintNow();

  TForm& form_;
  std::atomic<bool> paintPending_{false};
  QSize lastResize_;
};

class FormWindow : public QMainWindow {
public:
  explicit FormWindow(TForm& form);

  void keyFromAnywhere(QKeyEvent* e);
  void showForm();
  QWidget* container = nullptr;

protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void buildMenu();
  void buildControls();
  [[nodiscard]] QMargins frameInDevicePixels() const;
  void fitAndPlace();

  TForm& form_;
  int fitAttempts_ = 0;
};
