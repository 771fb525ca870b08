#pragma once
// Rain: up to 500 slanted pale-blue streaks (Drop) falling at the rain's
// base velocity, each drop between 80 % and 120 % of it on each axis. The
// spawn span is widened on the side the rain comes from by the horizontal
// distance a drop covers while falling the picture height, and new drops
// start up to one step back along their own direction so a batch does not
// show as a line. setAngle changes the base velocity for drops spawned
// afterwards. A velY of 0 (angle of +-pi/2 or speed 0) spawns nothing,
// since the widening would be undefined.

#include "orvexfl/effects/Particles.hpp"

namespace orvexfl::effects {

class Rain : public Particles {
 public:
  RT_CLASS(Rain)

  Rain(const rt::Ref<platform::display::DisplayObject>& world, const rt::Ref<orvex::common::Bounds2D_Int>& bounds,
       double power = 2.0, double angle = 0.4, double speed = 30.0, int32_t num_particles = 500);

  double velX = 0;
  double velY = 0;

  // velX = sin(angle) * speed, velY = cos(angle) * speed.
  void setAngle(double angle, double speed);
  void spawnParticles(int32_t count, double left, double right, double top) override;
  // One line style for every drop of the frame: 1 pixel, 0xCCCCFF, opacity 0.6.
  void prepareRender() override;
};

}  // namespace orvexfl::effects
