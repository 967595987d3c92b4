// The Qt layer's process-wide state, in one place, grouped by the threads that touch it. What
// belongs to one window lives with it instead (FormWindow, TForm::Impl, and the accessibility
// annotations kept by window in Accessibility.cpp). Private to platform/qt.
#pragma once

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
struct DeviceContext;
struct xcb_connection_t;

struct QtState {
  // ---- the GUI thread only ----

  std::unique_ptr<QApplication> application;  // from Initialize until every form is gone
  // The command line Qt sees, the program's name alone; Qt keeps references to it.
  int argc = 1;
  char name[9] = "platonic";
  char* argv[2] = {name, nullptr};
  DeviceContext* currentDc = nullptr;  // the one whose rendering context is current
  bool noContextReported = false;
  std::uint32_t frameExtentsAtom = 0;  // _NET_FRAME_EXTENTS once interned; 0 before
  bool accessibilityFactoryInstalled = false;
  QAbstractNativeEventFilter* mainWindowWatch = nullptr;  // while the message loop runs
  int heldStandardError = -1;  // the file holding descriptor 2 while Qt starts
  // What Xlib's lost-connection handler calls; Xlib calls that from the thread whose read or
  // write failed, which is the GUI thread: no other thread talks to the display.
  void (*lostX11Connection)() = nullptr;
  // The display check's connection, kept for the root-window reads before Qt starts.
  xcb_connection_t* probeConnection = nullptr;
  int probeScreen = 0;

  // ---- set on the GUI thread, read by signal and crash handlers and other threads ----

  int watchPipe[2] = {-1, -1};             // the signal handler writes, the watcher thread reads
  int closePipe[2] = {-1, -1};             // the watcher thread writes, the GUI thread reads
  std::atomic<bool> endRequested{false};   // set by the watcher thread
  std::atomic<bool> loopRunning{false};    // read by message handlers on any thread
  std::atomic<bool> exitGuarded{false};    // read by the exit() handler on any thread
  std::atomic<int> realStandardError{-1};  // standard error while descriptor 2 is held
  // The actions before the crash handler, one per crash signal; written before it is installed.
  struct sigaction crashActions[5]{};
  std::atomic<xcb_connection_t*> qtConnection{nullptr};  // Qt's, while the application lives
  // Where the local X server listens; written once before Qt starts.
  sockaddr_un serverAddress{};
  socklen_t serverAddressLength = 0;

  // ---- Qt's messages, from any thread that logs ----

  std::mutex messagesMutex;  // guards the two below
  bool holdingMessages = true;
  std::string heldMessages;
  QtMessageHandler beforeShallowScreen = nullptr;  // set once before any window is painted
};

extern QtState qtState;
