// The angle step of the animation tick. It runs on the timer thread: relaxed atomic loads and
// stores, no lock, no OpenGL.
#include "scene/Scene.h"

namespace {

constexpr long double kStep = 0.1L;  // degrees per tick
constexpr float kWrap = 360;

}  // namespace

namespace scene {

void AdvanceAngle(std::atomic<float>& angle) {
  const auto turned = static_cast<float>(angle.load(std::memory_order_relaxed) + kStep);
  angle.store(turned, std::memory_order_relaxed);
  if (turned > kWrap) {
    angle.store(turned - kWrap, std::memory_order_relaxed);
  }
}

}  // namespace scene
