// The program's entry: start-up, message loop and shut-down, in that order.
#pragma once

// Masks every floating-point exception on the calling thread (x87 control word 0x133F: all six
// masks, round to nearest, 64-bit mantissa) so a degenerate division yields inf or NaN.
void MaskFloatingPointExceptions();

int PlatonicMain();
