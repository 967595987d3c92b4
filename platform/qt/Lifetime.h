// The ways the program ends other than by closing its main form: no display to start on, a lost
// display, an error escaping an event handler, a signal. Private to platform/qt.
#pragma once

#include <QApplication>

#include <memory>

// Before anything opens a file: a soft limit on open files below what the toolkit, its event
// loop, the GL driver and the display connection need is raised to it; when the hard limit does
// not allow that, one line says so and the process exits with status 1. (Short of descriptors,
// GLib traps and an X reply that carries one is lost, which hangs the program.)
void RequireFileDescriptors();

// Before Qt starts: when no display can be opened for any platform Qt would try, one line on
// standard error says so and how to run the program, and the process exits with status 1.
void RequireDisplay();

// The application object. An exception escaping an event handler (or anything else) ends the
// program through Abandon instead of unwinding through Qt; so does Xlib losing the display.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);

// SIGTERM, SIGINT and SIGHUP close the main form on the GUI thread, as its close button does:
// the loop ends, the forms are destroyed in order, the status is 0.
void CloseMainFormOnSignals();

// Set while the message loop runs: a library calling exit() then (Qt does when its X connection
// breaks) ends the program through Abandon, before any static object is destroyed.
void GuardMessageLoop(bool running);

// Stops the clock, writes "platonic: <why>; ..." on standard error and ends the process with
// status 1 without destroying anything: the windows may be half gone.
[[noreturn]] void Abandon(const char* why);
