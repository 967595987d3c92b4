// The main window's picture in words, for assistive technologies: which solid, in which colour
// and material, and that it turns.
#pragma once

#include "scene/Scene.h"

#include <string>

struct PictureText {
  std::string name;         // the solid, as its menu item names it
  std::string description;  // a sentence: colour, solid, material, motion
};

// colourRow and materialRow are the rows of the last colour and material commands (0 to 6), or
// -1 before the first: the start-up colour is a red, the start-up material the lighting's own.
PictureText DescribePicture(SolidKind kind, int colourRow, int materialRow);
