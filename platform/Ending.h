// Every line the program writes on standard error about itself, named once for every toolkit
// layer, and the writers that put them out. Each line begins "platonic: ".
#pragma once

#include <cstdio>
#include <exception>
#include <string>

namespace ending {

// Causes of an end at once, status 1: "platonic: <cause>; the program ends." A cause may name
// what failed in parentheses after it (CauseWithError).
inline constexpr char kLostDisplay[] = "the connection to the display was lost";
inline constexpr char kMainWindowDestroyed[] = "the main window was destroyed by another program";
inline constexpr char kEscapedHandler[] = "an error escaped an event handler";
inline constexpr char kNothingHandled[] = "an error nothing handled";
inline constexpr char kQtStopped[] = "Qt stopped on an error";
inline constexpr char kLibraryExit[] = "a library ended the program while it ran";

// What failed, named in the parentheses of a cause.
inline constexpr char kNoTimerThread[] = "the timer's thread could not be started";
inline constexpr char kNoToolkitThread[] = "a thread of its own could not be started";
inline constexpr char kNoWindowClass[] = "the window class could not be registered";
inline constexpr char kNoTextBox[] = "the About text box could not be created";
// The window of the form with this caption could not be created.
std::string NoWindow(const std::string& caption);

// The ends at once after a signal, status 0, whole.
inline constexpr char kSecondSignal[] =
    "a second signal came before the program had closed; it ends at once.";
// The time the program gives itself to close after a signal before it ends at once; the line
// below names it.
inline constexpr int kCloseGraceSeconds = 3;
inline constexpr char kCloseStalled[] =
    "the program had not closed 3 s after the signal (the display does not answer); it ends at "
    "once.";

// What the program runs without.
inline constexpr char kNoOpenGl[] =
    "no OpenGL context could be created; the window shows no picture";
// printf formats: the bus ("session" or "accessibility") and its address.
inline constexpr char kSilentBus[] =
    "the %s bus (%s) does not answer; the program runs without it, so screen readers cannot "
    "reach it";

// Why it does not start, status 1; printf formats. Both display lines end with kHowToRun.
inline constexpr char kNoDisplay[] = "no display could be opened (tried%s): %s";
inline constexpr char kNoWindowSystem[] =
    "the window system could not be started (tried %s\"; Qt: %s): %s";
inline constexpr char kHowToRun[] =
    "run it in a desktop session, or set DISPLAY to a running X server or WAYLAND_DISPLAY to a "
    "Wayland compositor";
inline constexpr char kFewFiles[] =
    "the limit on open files (%llu) is below the %llu it needs: raise it (ulimit -n)";
inline constexpr char kAnswerUnwritten[] =
    "the answer could not be written to standard output (%s)";

}  // namespace ending

// `cause` with what `error` says in parentheses after it, when it is a std::exception; `cause`
// alone for anything else or no error.
std::string CauseWithError(const char* cause, const std::exception_ptr& error);

// Writes "platonic: <why>; the program ends." and a newline to `out`, and flushes it.
void WriteEndingLine(std::FILE* out, const char* why);

// Writes "platonic: ", the printf `format` with its arguments, and a newline to `out`, and
// flushes it.
[[gnu::format(printf, 2, 3)]] void WriteProgramLine(std::FILE* out, const char* format, ...);

#ifndef _WIN32
// The same two lines for signal handlers and threads that may not take stdio's locks: written
// to descriptor `fd` with write(2) alone (async-signal-safe). `text` is a whole line's text after
// "platonic: ".
void WriteEndingLineNow(int fd, const char* why);
void WriteProgramLineNow(int fd, const char* text);
#endif
