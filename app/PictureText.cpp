// The words for the picture: the solids and colours as the menu names them, in the forms a
// sentence needs.
#include "PictureText.h"

#include <array>
#include <cstddef>
#include <string>

namespace {

struct SolidWords {
  const char* name;      // as the solid menu's item
  const char* inPhrase;  // after a colour: "Красный тетраэдр"
};

constexpr std::array<SolidWords, 5> kSolidWords{{{"Тетраэдр", "тетраэдр"},
                                                 {"Гексаэдр", "гексаэдр"},
                                                 {"Октаэдр", "октаэдр"},
                                                 {"Додекаэдр", "додекаэдр"},
                                                 {"Икосаэдр", "икосаэдр"}}};

// As the colour menu's items; each agrees with the (masculine) solid names.
constexpr std::array<const char*, 7> kColourWords{"Красный", "Оранжевый", "Желтый",    "Зеленый",
                                                  "Голубой", "Синий",     "Фиолетовый"};

// The start-up colour (1, 0, 0) is none of the presets, but it is a red.
constexpr const char* kFirstColourWord = "Красный";

}  // namespace

PictureText DescribePicture(SolidKind kind, int colourRow, int materialRow) {
  if (kind < kTetrahedron || kind > kIcosahedron) {
    return {};  // a code with no solid draws nothing
  }
  const SolidWords& solid = kSolidWords.at(static_cast<std::size_t>(kind - kTetrahedron));
  const char* colour = colourRow >= 0 && colourRow < static_cast<int>(kColourWords.size())
                           ? kColourWords.at(static_cast<std::size_t>(colourRow))
                           : kFirstColourWord;
  const std::string material = materialRow >= 0 && materialRow < 7
                                   ? "материал " + std::to_string(materialRow + 1)
                                   : std::string("материал по умолчанию");
  return {solid.name, std::string(colour) + " " + solid.inPhrase + ", " + material + ", вращается"};
}
