// How the program starts, and the ways it ends other than by closing its main form: no display
// to start on, a lost display, an error escaping an event handler, a signal. Private to
// platform/qt.
#pragma once

#include <QApplication>

#include <functional>
#include <memory>

// Everything before the first window that decides whether and how the program runs, in the
// order each step needs; called once. First the process is guarded: closed standard descriptors
// get /dev/null, SIGTERM, SIGINT and SIGHUP are caught, Qt's messages are held back until the
// message loop runs (a fatal one ends the program with a line of its own), and a library
// crashing once the display has gone ends it as a lost display does. Then the limit on open
// files is checked, the caches are pointed at a folder they can write, a display is checked
// (open files or display missing: one line, status 1), `beforeQt` runs (told
// whether Qt will start on X11), and a signal that came meanwhile ends the process with status
// 0. Last the application object is made: from then on an exception escaping an event handler,
// Xlib losing the display, or a library calling exit() ends the program through Abandon, and a
// signal closes the main form as its close button does (one before the loop runs keeps it from
// starting: EndRequested; when the program has not ended three seconds after the signal, or a
// second one comes, it ends at once with status 0 and a line saying so).
std::unique_ptr<QApplication> StartApplication(const std::function<void(bool onX11)>& beforeQt);

// Whether a signal has asked the program to end.
bool EndRequested();

// Set while the message loop runs. Starting it also lets Qt's held-back messages out.
void GuardMessageLoop(bool running);

// After every form is gone: the application object goes, and the program ends in order from
// here, exit() included.
void EndApplication(std::unique_ptr<QApplication> application);

// Writes "platonic: <why>; ..." on standard error and ends the process with status 1 without
// destroying anything: the windows may be half gone.
[[noreturn]] void Abandon(const char* why);
