#pragma once
// One particle of a weather effect: a position in picture pixels and a
// vertical speed (picture pixels per time unit) that the owning Particles
// sprite uses for its ground test. Subclasses move and draw themselves in
// `step`; this base throws "abstract method, must override" there.

#include "platform/display/Graphics.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace orvexfl::effects {

class Particle : public rt::Object {
 public:
  RT_CLASS(Particle)

  Particle() = default;

  double x = 0;
  double y = 0;
  double velY = 0;

  // Advances the particle by dt and draws it into g. frac is 1 for a full
  // step and below 1 when the particle reaches the ground in this step (the
  // share of the step before the hit).
  virtual void step(double dt, double frac, const rt::Ref<platform::display::Graphics>& g);
};

}  // namespace orvexfl::effects
