// The program's entry: start-up, message loop and shut-down, in that order.
#pragma once

int PlatonicMain();
