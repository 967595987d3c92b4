// Lighting and material constants, and the colour and material presets of the menu.
#pragma once

#include <GL/gl.h>

#include <array>

using Rgba = std::array<GLfloat, 4>;

// Inline makes each constant a single object across the program. kMaterialPresets stores addresses
// of these constants, and being inline itself it needs the same addresses in every file that
// includes it.
inline constexpr Rgba kWhite{1, 1, 1, 1};
inline constexpr Rgba kLightColour{1, 1, 1, 0};
inline constexpr GLfloat kSetupShininess = 50;

inline constexpr Rgba kOpaqueBlack{0, 0, 0, 1};
inline constexpr Rgba kGrey{0.7F, 0.7F, 0.7F, 1};
inline constexpr Rgba kYellowish{0.8F, 0.8F, 0.2F, 1};
inline constexpr Rgba kBluish{0.1F, 0.5F, 0.8F, 1};
// Alpha is 0 here, but OpenGL lighting takes a vertex's alpha from the diffuse material, so this
// glow doesn't make a surface transparent.
inline constexpr Rgba kWarmGlow{0.3F, 0.2F, 0.2F, 0};
// Named objects rather than literals, because a preset holds a pointer to its shininess. OpenGL
// accepts exponents from 0 to 128.
inline constexpr GLfloat kShininess0 = 0;
inline constexpr GLfloat kShininess5 = 5;
inline constexpr GLfloat kShininess100 = 100;

struct ColourPreset {
  GLfloat r;
  GLfloat g;
  GLfloat b;
};

// Red, orange, yellow, green, light blue, blue, violet.
inline constexpr std::array<ColourPreset, 7> kColourPresets{{{0.8F, 0, 0},
                                                             {0.8F, 0.5F, 0},
                                                             {0.8F, 0.8F, 0},
                                                             {0, 0.8F, 0},
                                                             {0, 0.8F, 0.8F},
                                                             {0, 0, 0.8F},
                                                             {0.8F, 0, 0.8F}}};

// The pointers own nothing and must refer to objects of static storage duration, which also lets
// the table be constexpr. Presets share their targets, so changing kGrey alters materials "1" and
// "4" together.
struct MaterialPreset {
  const Rgba* ambient;
  const Rgba* diffuse;
  const Rgba* specular;
  const GLfloat* shininess;
  const Rgba* emission;
};

// Materials "1" to "7".
inline constexpr std::array<MaterialPreset, 7> kMaterialPresets{{
    {&kGrey, &kBluish, &kWhite, &kShininess100, &kOpaqueBlack},
    {&kOpaqueBlack, &kBluish, &kWhite, &kShininess5, &kOpaqueBlack},
    {&kOpaqueBlack, &kOpaqueBlack, &kWhite, &kShininess100, &kOpaqueBlack},
    {&kGrey, &kBluish, &kWhite, &kShininess100, &kWarmGlow},
    {&kYellowish, &kOpaqueBlack, &kWhite, &kShininess100, &kWarmGlow},
    {&kYellowish, &kOpaqueBlack, &kOpaqueBlack, &kShininess100, &kOpaqueBlack},
    {&kOpaqueBlack, &kOpaqueBlack, &kOpaqueBlack, &kShininess0, &kOpaqueBlack},
}};
