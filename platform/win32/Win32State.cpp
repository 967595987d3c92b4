// The one instance of the Win32 layer's process-wide state.
#include "Win32State.h"

namespace win32 {

Win32State state;

}  // namespace win32
