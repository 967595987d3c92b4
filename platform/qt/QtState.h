// The Qt layer's process-wide state, one struct for each file that owns a part of it; each field
// says which threads touch it. What belongs to one window lives with it instead (FormWindow,
// TForm::Impl). Defined in QtState.cpp. Private to platform/qt.
#pragma once

#include <QAccessible>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>

class QAbstractNativeEventFilter;
class QApplication;
class QWidget;
struct DeviceContext;
struct xcb_connection_t;

namespace qt {

struct QtState {
  // Startup.cpp and QtForms.cpp, the GUI thread.
  struct Application {
    std::unique_ptr<QApplication> object;  // from Initialize until every form is gone
    // The command line Qt sees, the program's name alone; Qt keeps references to it.
    int argc = 1;
    char name[9] = "platonic";
    char* argv[2] = {name, nullptr};
  } app;

  // GlSurface.cpp, the GUI thread.
  struct Gl {
    DeviceContext* currentDc = nullptr;  // the one whose rendering context is current
  } gl;

  // Accessibility.cpp, the GUI thread.
  struct Accessibility {
    struct ClientAnnotation {
      QAccessible::Role role = QAccessible::Client;
      QString name;
      QString description;
    };
    bool factoryInstalled = false;
    // The annotations of the client areas, keyed by the form's window; an entry goes with its
    // window.
    QHash<const QWidget*, ClientAnnotation> annotations;
  } a11y;

  // x11/LostWindow.cpp, the GUI thread.
  struct LostWindow {
    QAbstractNativeEventFilter* watch = nullptr;  // while the message loop runs
  } lostWindow;

  // x11/X11Connection.cpp and x11/X11Frame.cpp.
  struct X11 {
    // What Xlib's lost-connection handler calls; Xlib calls that from the thread whose read or
    // write failed, which is the GUI thread: no other thread talks to the display.
    void (*lost)() = nullptr;
    // The display check's connection, kept for the root-window reads before Qt starts (GUI
    // thread).
    xcb_connection_t* probeConnection = nullptr;
    int probeScreen = 0;
    std::uint32_t frameExtentsAtom = 0;  // _NET_FRAME_EXTENTS once interned; 0 before (GUI)
    // Qt's connection while the application lives: set on the GUI thread, read by the signal
    // and crash handlers.
    std::atomic<xcb_connection_t*> qtConnection{nullptr};
    // Where the local X server listens; written once before Qt starts, read by the handlers.
    sockaddr_un serverAddress{};
    socklen_t serverAddressLength = 0;
  } x11;

  // StandardError.cpp: descriptor 2 held while Qt starts.
  struct StandardError {
    int held = -1;              // the file holding descriptor 2 (GUI thread)
    std::atomic<int> real{-1};  // standard error meanwhile; the handlers put it back
  } standardError;

  // Signals.cpp: SIGTERM, SIGINT and SIGHUP.
  struct Termination {
    int watchPipe[2] = {-1, -1};            // the signal handler writes, the watcher thread reads
    int closePipe[2] = {-1, -1};            // the watcher thread writes, the GUI thread reads
    std::atomic<bool> endRequested{false};  // set by the watcher thread
  } termination;

  // Guards.cpp: the ways out while the program runs.
  struct Guards {
    std::atomic<bool> loopRunning{false};  // read by message handlers on any thread
    std::atomic<bool> exitGuarded{false};  // read by the exit() handler on any thread
    // The actions before the crash handler, one per crash signal; written before it is
    // installed, read by it.
    struct sigaction crashActions[5]{};
  } guards;

  // Messages.cpp: Qt's messages, from any thread that logs.
  struct Messages {
    std::mutex mutex;  // guards the two below
    bool holding = true;
    std::string held;
  } messages;

  // x11/ShallowScreen.cpp: the handler before its own, set once before any window is painted.
  struct ShallowScreen {
    QtMessageHandler before = nullptr;
  } shallowScreen;
};

extern QtState state;

}  // namespace qt
