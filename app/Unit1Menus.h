// The main window's three submenus as tables, one row per item: the item, its handler, its
// caption and the picture's words for it. The menus are built from them (app/Unit1.cpp) and the
// picture is described from them (app/PictureText.cpp), so each caption is written once.
#pragma once

#include "Unit1.h"

#include <array>
#include <cstddef>

namespace menus {

using Item = TMenuItem TfrmGL::*;
using Handler = void (TfrmGL::*)(TObject*);

// "Платон": the solid each item shows, and its name after a colour ("Красный тетраэдр").
struct SolidRow {
  Item item;
  Handler handler;
  const char* caption;
  SolidKind kind;
  const char* inPhrase;
};
inline constexpr std::array kSolids{
    SolidRow{&TfrmGL::N5, &TfrmGL::N5Click, "Тетраэдр", kTetrahedron, "тетраэдр"},
    SolidRow{&TfrmGL::N6, &TfrmGL::N6Click, "Гексаэдр", kHexahedron, "гексаэдр"},
    SolidRow{&TfrmGL::N7, &TfrmGL::N7Click, "Октаэдр", kOctahedron, "октаэдр"},
    SolidRow{&TfrmGL::N8, &TfrmGL::N8Click, "Додекаэдр", kDodecahedron, "додекаэдр"},
    SolidRow{&TfrmGL::N9, &TfrmGL::N9Click, "Икосаэдр", kIcosahedron, "икосаэдр"},
};

// "Цвет" and "Материал": each handler applies the preset of its row. A colour's caption is also
// the picture's word for it (each agrees with the masculine solid names); a material's follows
// "материал" there.
struct PresetRow {
  Item item;
  Handler handler;
  const char* caption;
};
inline constexpr std::array kColours{
    PresetRow{&TfrmGL::N10, &TfrmGL::N10Click, "Красный"},
    PresetRow{&TfrmGL::N11, &TfrmGL::N11Click, "Оранжевый"},
    PresetRow{&TfrmGL::N12, &TfrmGL::N12Click, "Желтый"},
    PresetRow{&TfrmGL::N13, &TfrmGL::N13Click, "Зеленый"},
    PresetRow{&TfrmGL::N14, &TfrmGL::N14Click, "Голубой"},
    PresetRow{&TfrmGL::N15, &TfrmGL::N15Click, "Синий"},
    PresetRow{&TfrmGL::N16, &TfrmGL::N16Click, "Фиолетовый"},
};
inline constexpr std::array kMaterials{
    PresetRow{&TfrmGL::N17, &TfrmGL::N17Click, "1"},
    PresetRow{&TfrmGL::N21, &TfrmGL::N21Click, "2"},
    PresetRow{&TfrmGL::N31, &TfrmGL::N31Click, "3"},
    PresetRow{&TfrmGL::N41, &TfrmGL::N41Click, "4"},
    PresetRow{&TfrmGL::N51, &TfrmGL::N51Click, "5"},
    PresetRow{&TfrmGL::N61, &TfrmGL::N61Click, "6"},
    PresetRow{&TfrmGL::N71, &TfrmGL::N71Click, "7"},
};

// The row of `item` in its table, known when the program compiles: a handler applies the
// preset of its own row, and an item outside the table does not compile.
template <class Rows>
consteval int RowOf(const Rows& rows, Item item) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row].item == item) {
      return static_cast<int>(row);
    }
  }
  throw "the item is not in the table";
}

}  // namespace menus
