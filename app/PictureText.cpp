// The words for the picture, from the menus' tables (app/Unit1Menus.h): the solids and colours
// as the menu names them, in the forms a sentence needs.
#include "PictureText.h"

#include "Unit1Menus.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

// The start-up colour (1, 0, 0) is none of the presets, but it is a red: named as the first.
constexpr const char* kFirstColourWord = menus::kColours.front().caption;

}  // namespace

PictureText DescribePicture(SolidKind kind, int colourRow, int materialRow) {
  const auto solid = std::find_if(menus::kSolids.begin(), menus::kSolids.end(),
                                  [kind](const menus::SolidRow& row) { return row.kind == kind; });
  if (solid == menus::kSolids.end()) {
    return {};  // a code with no solid draws nothing
  }
  const auto within = [](int row, std::size_t rows) {
    return row >= 0 && static_cast<std::size_t>(row) < rows;
  };
  const char* colour = within(colourRow, menus::kColours.size())
                           ? menus::kColours.at(static_cast<std::size_t>(colourRow)).caption
                           : kFirstColourWord;
  const std::string material =
      within(materialRow, menus::kMaterials.size())
          ? std::string("материал ") +
                menus::kMaterials.at(static_cast<std::size_t>(materialRow)).caption
          : std::string("материал по умолчанию");
  return {solid->caption,
          std::string(colour) + " " + solid->inPhrase + ", " + material + ", вращается"};
}
