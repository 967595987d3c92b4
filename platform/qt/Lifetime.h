// The ways the program ends other than by closing its main form: no display to start on, a lost
// display, an error escaping an event handler, a signal. Private to platform/qt.
#pragma once

#include <QApplication>

#include <memory>

// The first thing the program does. A closed standard descriptor gets /dev/null, so that nothing
// opened later (the X connection) takes its number and receives what is written to it. SIGTERM,
// SIGINT and SIGHUP are caught from here on (see CloseMainFormOnSignals). Qt's messages are held
// back until the message loop runs, and a fatal one ends the program with one line of its own; a
// library crashing once the display has gone ends it as a lost display does, and from
// MakeApplication on a library calling exit() ends it through Abandon.
void GuardProcess();

// Before anything opens a file: a soft limit on open files below what the toolkit, its event
// loop, the GL driver and the display connection need is raised to it; when the hard limit does
// not allow that, one line says so and the process exits with status 1. (Short of descriptors,
// GLib traps and an X reply that carries one is lost, which hangs the program.)
void RequireFileDescriptors();

// Before Qt starts: when no display can be opened for any platform Qt would try, one line on
// standard error says so and how to run the program, and the process exits with status 1.
// Returns whether Qt will start on X11.
bool RequireDisplay();

// The application object. An exception escaping an event handler (or anything else) ends the
// program through Abandon instead of unwinding through Qt; so does Xlib losing the display.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);

// A signal closes the main form on the GUI thread, as its close button does: the loop ends, the
// forms are destroyed in order, the status is 0. One that comes before the loop runs keeps it
// from starting (EndRequested). When the program has not ended three seconds after the signal
// (the display is stalled and the GUI thread waits on it), or a second signal comes, it ends at
// once with status 0 and a line saying so.
void CloseMainFormOnSignals();
bool EndRequested();

// Set while the message loop runs. Starting it also lets Qt's held-back messages out.
void GuardMessageLoop(bool running);

// After the application object is gone: the program ends in order from here, exit() included.
void ReleaseProcessGuards();

// Writes "platonic: <why>; ..." on standard error and ends the process with status 1 without
// destroying anything: the windows may be half gone.
[[noreturn]] void Abandon(const char* why);
