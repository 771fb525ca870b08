#pragma once
// The keyframe that animates a boat's hull offset (`Boat._offsetY`, the
// vertical drawing offset of its sprite) through the sprite's `lerp`: the
// start value is the boat's offset when the animation begins, each step
// applies a whole-pixel offset (rounded as floor(v + 0.5)) and places the
// hull the way `Boat.setOffsetY` does. The sprite handed to `setFromObject`
// and `apply` is ignored. `Boat.moveY` and `Boat.resetY` run it; one built
// without an offset aims at 0.

#include "lerp/Keyframe.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world::vehicle {

class Boat;

class OffsetKeyframe : public lerps::Keyframe {
 public:
  RT_CLASS(OffsetKeyframe)
  explicit OffsetKeyframe(const rt::Ref<Boat>& obj = nullptr, int32_t y = 0);
  explicit OffsetKeyframe(rt::EmptyTag) {}

  // The boat whose offset is animated; held weakly, so an animation still
  // running on a dropped boat's sprite does not keep the boat alive.
  rt::WeakRef<Boat> obj;
  rt::Ref<Boat> get_obj() const;
  void set_obj(const rt::Ref<Boat>& b);
  // The offset, in pixels.
  int32_t y = 0;

  void set(const rt::Ref<lerps::Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& sprite) override;
  rt::Ref<lerps::Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<lerps::Keyframe>& k,
                                  double t) override;
  void apply(const rt::Ref<platform::display::DisplayObject>& sprite) override;
};

}  // namespace mining::world::vehicle
