// The one rendering context behind the OpenGL 1.1 and GLU entry points of Gl.cpp, which a
// program links in place of a system libGL; its presenter reads each frame from it.
#pragma once

#include "FixedFunction.h"

namespace gl11 {

// The context every gl* call draws into: one per program.
FixedFunction& CurrentContext();

}  // namespace gl11
