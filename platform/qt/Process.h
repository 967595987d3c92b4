// The process's descriptors before anything opens a file: the standard ones, and the limit on
// open files. Private to platform/qt.
#pragma once

namespace qt {

// A closed standard descriptor gets /dev/null, so that nothing opened later (the X connection)
// takes its number and receives what is written to it.
void GiveClosedStandardDescriptorsDevNull();

// A soft limit on open files below what the toolkit, its event loop, the GL driver and the display
// connection need is raised to it; when the hard limit does not allow that, one line says so and
// the process exits with status 1. (Short of descriptors, GLib traps and an X reply that carries
// one is lost, which hangs the program.)
void RequireFileDescriptors();

}  // namespace qt
