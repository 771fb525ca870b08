#pragma once
// Keyframe kind: The rotation of a sprite in degrees, blended as a plain number (nothing wraps).

#include "lerp/Keyframe.hpp"

namespace lerp {

class RotationKeyframe : public Keyframe {
 public:
  RT_CLASS(RotationKeyframe)

  explicit RotationKeyframe(double rotation = 0) : rotation(rotation) {}
  explicit RotationKeyframe(rt::EmptyTag) {}

  double rotation = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;
};

}  // namespace lerp
