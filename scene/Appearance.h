// How the model looks: the clear and first colours, the light and the set-up material, and the
// colour and material presets of the menu.
#pragma once

#include <GL/gl.h>

#include <array>

using Rgba = std::array<GLfloat, 4>;

struct RgbColour {
  GLfloat r;
  GLfloat g;
  GLfloat b;
};

inline constexpr Rgba kClearColour{0.5F, 0.5F, 0.75F, 1};
inline constexpr RgbColour kFirstColour{1, 0, 0};

inline constexpr Rgba kWhite{1, 1, 1, 1};
inline constexpr Rgba kLightColour{1, 1, 1, 0};
inline constexpr GLfloat kSetupShininess = 50;

// Red, orange, yellow, green, light blue, blue, violet. The menu has one row for each preset
// (app/Unit1Menus.h; app/Unit1.cpp checks the counts when it compiles).
inline constexpr auto kColourPresets = std::to_array<RgbColour>({{0.8F, 0, 0},
                                                                 {0.8F, 0.5F, 0},
                                                                 {0.8F, 0.8F, 0},
                                                                 {0, 0.8F, 0},
                                                                 {0, 0.8F, 0.8F},
                                                                 {0, 0, 0.8F},
                                                                 {0.8F, 0, 0.8F}});

// The five front-face parameters a material command passes, in the order it passes them.
struct MaterialPreset {
  Rgba ambient;
  Rgba diffuse;
  Rgba specular;
  GLfloat shininess;
  Rgba emission;
};

inline constexpr Rgba kOpaqueBlack{0, 0, 0, 1};
inline constexpr Rgba kGrey{0.7F, 0.7F, 0.7F, 1};
inline constexpr Rgba kYellowish{0.8F, 0.8F, 0.2F, 1};
inline constexpr Rgba kBluish{0.1F, 0.5F, 0.8F, 1};
inline constexpr Rgba kWarmGlow{0.3F, 0.2F, 0.2F, 0};

// Materials "1" to "7", one menu row each, as the colours.
inline constexpr auto kMaterialPresets = std::to_array<MaterialPreset>({
    {kGrey, kBluish, kWhite, 100, kOpaqueBlack},
    {kOpaqueBlack, kBluish, kWhite, 5, kOpaqueBlack},
    {kOpaqueBlack, kOpaqueBlack, kWhite, 100, kOpaqueBlack},
    {kGrey, kBluish, kWhite, 100, kWarmGlow},
    {kYellowish, kOpaqueBlack, kWhite, 100, kWarmGlow},
    {kYellowish, kOpaqueBlack, kOpaqueBlack, 100, kOpaqueBlack},
    {kOpaqueBlack, kOpaqueBlack, kOpaqueBlack, 0, kOpaqueBlack},
});
