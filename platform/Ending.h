// The line the program leaves on standard error when it has to end at once.
#pragma once

#include <cstdio>

// Writes "platonic: <why>; the program ends." and a newline to `out`, and flushes it.
void WriteEndingLine(std::FILE* out, const char* why);
