#pragma once
// A scripted movement: every frame one world object moves toward another
// (seek) or around it (circle) until it is replaced or killed. Scripts reach
// the class as "Movement" and call `seek` and `circle`; the network replay
// calls the same two. An object has at most one movement, in its `movement`
// member; starting a new one kills the old one.
//
// The holder keeps the timing and lifetime: it steps on the frame hub, or,
// with `paused` set, on the stage's "enterFrame" (so it goes on while the
// world is paused); it sleeps while the object is in no area and dies when
// the object is gone, has left its area, or stands in an area that is
// neither initialised nor shown. No step runs while the game has no local
// player. `setPos(object, ct, delta)` does the geometry and returns the new
// running value `ct`.
//
// Speeds are divided by 60: a seek moves 16 * speed / 60 pixels per delta
// unit, a circle turns speed / 60 radians per delta unit. A seek with
// catch-up distance 0 moves as one without catch-up, and a circle of speed 0
// stands still at its start angle (the formulas would divide by zero).

#include "mining/world/MovementEvent.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

namespace mining::world {

class Object;

class Movement : public rt::Object, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(Movement)

  static inline const rt::Atom MOVEMENT_CIRCLE{"movement_circle"};
  static inline const rt::Atom MOVEMENT_SEEK{"movement_seek"};

  // Requires a non-null object; kills the object's movement and takes its place.
  Movement(const rt::Ref<world::Object>& object, rt::Ref<rt::Function> setPos, bool paused = false);
  explicit Movement(rt::EmptyTag);

  // The moved object; null once killed.
  rt::Ref<world::Object> object;
  double ct = 0;
  rt::Ref<rt::Function> setPos;
  bool paused = false;

  // Listeners of the object's "add_to_area" and "removed_from_area".
  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  // The stage's "enterFrame" while `paused`: a step of the hub's delta.
  void handle_frame(const rt::Ref<rt::Event>& event);
  void enter_frame(double delta) override;
  // Ends the movement for good; a second call does nothing.
  void kill();

  static void seek(const rt::Ref<world::Object>& object, const rt::Ref<world::Object>& target, double speed,
                   bool paused = false, double offX = 0, double offY = 0, double catchUp = -1);
  // `angle`: the start angle in radians, or null for the object's present bearing.
  static void circle(const rt::Ref<world::Object>& object, const rt::Ref<world::Object>& target, double radius,
                     double speed, bool paused = false, double offX = 0, double offY = 0,
                     const rt::Dynamic& angle = rt::Dynamic());
  // The stepping functions; each moves `object` and returns the new ct.
  static double _seek(const rt::Ref<world::Object>& target, double offX, double offY, double catchUp, double step,
                      const rt::Ref<world::Object>& object, double ct, double delta);
  static double _circle(const rt::Ref<world::Object>& target, double offX, double offY, double radiusPixels,
                        double angularSpeed, const rt::Ref<world::Object>& object, double ct, double delta);
};

}  // namespace mining::world
