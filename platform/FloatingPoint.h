// The floating-point environment of the GUI thread.
#pragma once

// Masks every floating-point exception on the calling thread (x87 control word 0x133F: all six
// masks, round to nearest, 64-bit mantissa; on x86 the SSE exceptions as well) so a degenerate
// division yields inf or NaN instead of a trap.
void MaskFloatingPointExceptions();
