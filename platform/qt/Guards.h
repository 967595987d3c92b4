// The ways out while the program runs, other than closing its main form or a signal: a crash
// once the display has gone, an error escaping an event handler or nothing handling it, a
// library calling exit(); and the end at once they lead to. Private to platform/qt.
#pragma once

#include <QApplication>

#include <memory>

namespace qt {

// From the first thing the program does: a library crashing once the display has gone ends the
// program as a lost display does; any other crash goes on to the action that was there before.
void EndCrashesOfALostDisplay();

// Before the application object is made: an error nothing handles ends the program through
// Abandon, a write to a display that went away is an error its connection reports (not a
// SIGPIPE that kills the process), and a library calling exit() ends it through Abandon.
void GuardAgainstEscapingErrors();

// The application object, whose event dispatch ends the program through Abandon when an error
// escapes a handler instead of unwinding through Qt. `argc` and `argv` outlive it.
std::unique_ptr<QApplication> MakeGuardedApplication(int& argc, char** argv);

// Registers the exit() guard again, so that it runs before the destructors of every static
// object made up to now (atexit handlers run in reverse order).
void GuardExitFromHere();

// Set while the message loop runs. Starting it also lets Qt's held-back messages out.
void GuardMessageLoop(bool running);

// After every form is gone: the application object goes, and the program ends in order from
// here, exit() included.
void EndApplication(std::unique_ptr<QApplication> application);

// Writes "platonic: <why>; the program ends." on standard error and ends the process with
// status 1 without destroying anything: the windows may be half gone. _Exit ends the clock's
// thread with every other, and nothing its ticks touch is freed before, so the clock needs no
// stopping first.
[[noreturn]] void Abandon(const char* why);

}  // namespace qt
