// The animation tick: runs on the timer thread and touches only the two angles and a repaint
// request.
#include "app/Unit1.h"

namespace {

constexpr long double kStep = 0.1L;  // degrees per tick
constexpr float kWrap = 360;

void advance(std::atomic<float>& angle) {
  const auto turned = static_cast<float>(angle.load(std::memory_order_relaxed) + kStep);
  angle.store(turned, std::memory_order_relaxed);
  if (turned > kWrap) {
    angle.store(turned - kWrap, std::memory_order_relaxed);
  }
}

}  // namespace

void AnimationTick(UINT /*uTimerID*/, UINT /*uMsg*/, DWORD_PTR /*dwUser*/, DWORD_PTR /*dw1*/,
                   DWORD_PTR /*dw2*/) {
  advance(frmGL->angleX);
  advance(frmGL->angleY);
  frmGL->RequestRepaint();
}
