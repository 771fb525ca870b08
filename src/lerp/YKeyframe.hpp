#pragma once
// Keyframe kind: The y position; whole pixels while PositionKeyframe::ROUND is set.

#include "lerp/Keyframe.hpp"

namespace lerp {

class YKeyframe : public Keyframe {
 public:
  RT_CLASS(YKeyframe)

  explicit YKeyframe(double y = 0) : y(y) {}
  explicit YKeyframe(rt::EmptyTag) {}

  double y = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;
};

}  // namespace lerp
