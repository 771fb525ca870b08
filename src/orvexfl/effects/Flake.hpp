#pragma once
// A snow flake: a 2-pixel white dash that tumbles (its orientation takes a
// random walk) and drifts one pixel per time unit at its own angle from
// straight down. Its velY of 2 serves only the ground test; it ignores frac,
// so a flake reaching the ground draws one ordinary step before removal.

#include "orvexfl/effects/Particle.hpp"

namespace orvexfl::effects {

class Flake : public Particle {
 public:
  RT_CLASS(Flake)

  // velY = 2 and a random orientation.
  Flake();

  double ang = 0;    // drift direction in radians from straight down, positive to the right
  double alpha = 0;  // line opacity
  double rot = 0;    // orientation of the dash in radians

  void step(double dt, double frac, const rt::Ref<platform::display::Graphics>& g) override;
};

}  // namespace orvexfl::effects
