#pragma once
// The keyframe that carries an elevator car's offset through a sprite's
// `lerp`: a call to the elevator animates `elevator_dy` from where the car
// is to the target. Each step applies an in-between keyframe, which puts the
// car there (`Elevator.setElevatorY`, turning the winch by the frame's
// delta) unless the elevator waits for power, then refreshes what depends
// on the local player's position. The sprite handed to `setFromObject` and
// `apply` is not used.

#include "lerp/Keyframe.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::structure {

class Elevator;

class MoveKeyframe : public lerps::Keyframe {
 public:
  RT_CLASS(MoveKeyframe)
  explicit MoveKeyframe(const rt::Ref<Elevator>& obj = nullptr, int32_t y = 0);
  explicit MoveKeyframe(rt::EmptyTag) {}

  // The elevator whose car it moves; held weakly, so that a call still
  // running on a dropped renderer keeps nothing alive.
  rt::WeakRef<Elevator> obj;
  rt::Ref<Elevator> get_obj() const;
  void set_obj(const rt::Ref<Elevator>& o);
  // The car offset this keyframe stands for.
  int32_t y = 0;

  void set(const rt::Ref<lerps::Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& target) override;
  // The interpolation's "interp"(y, other y, t) rounded to the nearest pixel (null counts as 0).
  rt::Ref<lerps::Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<lerps::Keyframe>& k,
                                  double t) override;
  void apply(const rt::Ref<platform::display::DisplayObject>& target) override;
};

}  // namespace mining::structure
