#pragma once
// A rain drop: a short streak along its own velocity; when it reaches the
// ground it draws the part of the step before the hit plus a small splash
// and is removed by its Particles sprite. While falling freely its
// horizontal speed takes a small random walk every step.

#include "orvexfl/effects/Particle.hpp"

namespace orvexfl::effects {

class Drop : public Particle {
 public:
  RT_CLASS(Drop)

  Drop() = default;

  double velX = 0;  // horizontal speed, picture pixels per time unit

  void step(double dt, double frac, const rt::Ref<platform::display::Graphics>& g) override;
};

}  // namespace orvexfl::effects
