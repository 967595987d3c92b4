// The scene: the solid codes and the OpenGL calls that light, project and draw the model, and
// the step that turns it. It needs a current rendering context and no window: the main window
// calls it from its handlers, and the GLX baseline benchmark calls the same code.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

using SolidKind = std::int32_t;

constexpr SolidKind kTetrahedron = 11;
constexpr SolidKind kHexahedron = 12;
constexpr SolidKind kOctahedron = 13;
constexpr SolidKind kDodecahedron = 14;
constexpr SolidKind kIcosahedron = 15;

namespace scene {

// The one-time state set-up: depth test, light 0, the specular material of both faces,
// diffuse colour tracking, lighting on.
void SetupLighting();

// Viewport and perspective for a client area of width x height. A zero height (a minimised
// window) has no aspect: the viewport follows, the last projection stays.
void SetProjection(int width, int height);

// One frame without the buffer swap: clear, the model 5 units in front of the eye, turned by
// angleY about y and angleX about its own x axis, then the solid of that code scaled (nothing
// for any other code).
void DrawFrame(SolidKind kind, float angleX, float angleY);

// The octahedron, which the shape library does not have: eight fixed triangles.
void DrawOctahedron();

// The menu's colour and material presets, one per row of kColourPresets and kMaterialPresets
// (scene/Appearance.h).
void ApplyColour(std::size_t row);
void ApplyMaterial(std::size_t row);

// One animation tick for one angle: a tenth of a degree more, less 360 once past 360. A wrap
// stores twice, the sum first, so a reader may see a value just above 360 (the same pose).
void AdvanceAngle(std::atomic<float>& angle);

}  // namespace scene
