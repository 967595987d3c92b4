// Entry point of the Windows program (a wide, GUI-subsystem entry: -municode -mwindows). It
// takes nothing from its command line. An error that ends start-up or the run (a window that
// cannot be created) gives status 1.
#include "FormImpl.h"

#include "app/Program.h"

#include <exception>
#include <string>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  try {
    return PlatonicMain();
  } catch (const std::exception& error) {
    win32::Abandon(error.what());
  } catch (...) {
    win32::Abandon("an error nothing handled");
  }
}
