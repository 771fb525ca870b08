#pragma once
// The keyframe that animates a world object's position through a sprite's
// `lerp`: each step applies an in-between keyframe, which calls
// `setPosition` on `obj` (so the index, "position_changed" and the renderer
// follow). The sprite handed to `setFromObject` and `apply` is ignored.

#include "lerp/Keyframe.hpp"
#include "mining/world/BaseObject.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

class MoveKeyframe : public lerps::Keyframe {
 public:
  RT_CLASS(MoveKeyframe)
  explicit MoveKeyframe(const rt::Ref<BaseObject>& obj = nullptr, int32_t x = 0, int32_t y = 0)
      : obj(obj), x(x), y(y) {}
  explicit MoveKeyframe(rt::EmptyTag) {}

  // The object moved; held weakly, so a move still running on a dropped
  // object's renderer does not keep the object alive.
  rt::WeakRef<BaseObject> obj;
  rt::Ref<BaseObject> get_obj() const { return obj.lock(); }
  void set_obj(const rt::Ref<BaseObject>& o) { obj = o; }
  int32_t x = 0;
  int32_t y = 0;

  void set(const rt::Ref<lerps::Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& sprite) override;
  rt::Ref<lerps::Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<lerps::Keyframe>& k,
                                  double t) override;
  void apply(const rt::Ref<platform::display::DisplayObject>& sprite) override;
};

}  // namespace mining::world
