#pragma once
// The base of the screen-wide weather effects (Rain, Snow): a self-stepping
// keyframe sprite that owns a list of particles, spawns new ones every frame
// at `power` particles per time unit scaled by the share of the picture the
// world region covers, moves them with the camera, wraps them horizontally,
// drops them below the picture or at the region's ground line and redraws
// all of them into its own graphics every frame.
//
// It steps from its own stage "enterFrame" listener (LerpSprite), so it runs
// while the frame hub pauses the world, with the hub's latest scaled delta
// OrvexFL.frameTime. Picture pixels are the logical size of
// Application.instance (_width x _height); s is the scaleX of the first child
// of the application's container (1 when it has none), and the sprite is
// scaled by 1 / s so that its drawing is in picture pixels.
//
// With a null `world` the effect covers the whole picture and never follows
// a camera; otherwise `bounds` (in the world layer's coordinates) is the
// region, and an off-picture region (20 * s of margin below the picture
// for its top, 60 * s beyond each side) shows, spawns and moves nothing.
//
// `spawnParticles` must be overridden (the base throws "abstract method,
// must override"); `prepareRender` runs after the clear, before the
// particles draw.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "orvex/common/Bounds2D_Int.hpp"
#include "orvexfl/effects/Particle.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl::effects {

class Particles : public lerps::LerpSprite {
 public:
  RT_CLASS(Particles)

  Particles(const rt::Ref<platform::display::DisplayObject>& world, const rt::Ref<orvex::common::Bounds2D_Int>& bounds,
            double power, int32_t num_particles);

  int32_t num_particles = 0;  // most particles alive at once
  double power = 0;           // particles per time unit when the region fills the picture
  rt::Ref<rt::Array<rt::Ref<Particle>>> particles;  // live particles, in spawn order
  double partial = 0;                               // fractional spawn count carried over
  rt::Ref<platform::display::DisplayObject> world;  // the world's moving layer, or null
  rt::Ref<orvex::common::Bounds2D_Int> bounds;      // the region in the world layer's coordinates
  bool cleared = true;                              // the graphics are known to be empty
  double old_x = 0;                                 // world x of the previous frame
  double old_y = 0;                                 // world y (times s after the first frame)

  // The uniform [0, 1) source of every effect in this folder; rt::Math::random
  // unless a test installs a fixed sequence.
  static double (*__random)();

  void handle_frame(const rt::Ref<rt::Event>& event) override;
  // Creates `count` particles in left..right at height `top` (picture pixels)
  // and appends them to `particles`; nothing for a count of 0 or below.
  virtual void spawnParticles(int32_t count, double left, double right, double top);
  // Sets up the drawing of this frame (nothing here).
  virtual void prepareRender();
  // Moves, wraps, ground-tests and steps one particle; false drops it.
  bool handlParticle(double dt, double dx, double dy, const rt::Ref<Particle>& p);

  // The picture's logical width and height and its scale s.
  struct Picture {
    int32_t w;
    int32_t h;
    double s;
  };
  static Picture picture();

 private:
  bool handleOne(double dt, double dx, double dy, Particle& p, const Picture& pic);
};

}  // namespace orvexfl::effects
