// Masking the floating-point exceptions: the x87 control word and the SSE control register set
// directly on x86 (the same on Linux and Windows), the C library's call elsewhere.
#include "FloatingPoint.h"

#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

void MaskFloatingPointExceptions() {
#if defined(__i386__) || defined(__x86_64__)
  const unsigned short controlWord = 0x133F;
  __asm__ volatile("fldcw %0" : : "m"(controlWord));
  _mm_setcsr(_mm_getcsr() | _MM_MASK_MASK);  // float math runs on SSE here
#elif defined(__GLIBC__)
  fedisableexcept(FE_ALL_EXCEPT);
#endif
}
