// Entry point of the Windows program (a wide, GUI-subsystem entry: -municode -mwindows). It
// takes nothing from its command line. An error that ends start-up or the run (a window that
// cannot be created) ends it at once as one nothing handled, status 1.
#include "FormImpl.h"

#include "app/Program.h"
#include "platform/Ending.h"

#include <exception>
#include <string>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  try {
    return PlatonicMain();
  } catch (...) {
    win32::Abandon(CauseWithError(ending::kNothingHandled, std::current_exception()).c_str());
  }
}
