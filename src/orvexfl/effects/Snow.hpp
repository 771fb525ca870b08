#pragma once
// Snow: up to 80 tumbling white flakes (Flake), spawned at 0.125 per time
// unit over the full picture (the first on the 9th frame at dt 1, then one
// every 8), each with its own opacity in [0.4, 1) and drift angle in
// [-0.2, 0.2) rad, starting up to 20 pixels above the region's top.

#include "orvexfl/effects/Particles.hpp"

namespace orvexfl::effects {

class Snow : public Particles {
 public:
  RT_CLASS(Snow)

  Snow(const rt::Ref<platform::display::DisplayObject>& world, const rt::Ref<orvex::common::Bounds2D_Int>& bounds,
       double power = 0.125, int32_t num_particles = 80);

  void spawnParticles(int32_t count, double left, double right, double top) override;
};

}  // namespace orvexfl::effects
