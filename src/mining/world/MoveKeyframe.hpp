#pragma once
// The keyframe that animates a world object's position through a sprite's
// `lerp`: each step applies an in-between keyframe, which calls
// `setPosition` on `obj` (so the index, "position_changed" and the renderer
// follow). The sprite handed to `setFromObject` and `apply` is ignored.

#include "lerp/Keyframe.hpp"
#include "mining/world/BaseObject.hpp"

namespace mining::world {

class MoveKeyframe : public lerps::Keyframe {
 public:
  RT_CLASS(MoveKeyframe)
  explicit MoveKeyframe(const rt::Ref<BaseObject>& obj = nullptr, int32_t x = 0, int32_t y = 0)
      : obj(obj), x(x), y(y) {}
  explicit MoveKeyframe(rt::EmptyTag) {}

  rt::Ref<BaseObject> obj;
  int32_t x = 0;
  int32_t y = 0;

  void set(const rt::Ref<lerps::Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& sprite) override;
  rt::Ref<lerps::Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<lerps::Keyframe>& k,
                                  double t) override;
  void apply(const rt::Ref<platform::display::DisplayObject>& sprite) override;
};

}  // namespace mining::world
