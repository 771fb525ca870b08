#pragma once
// Keyframe kind: The alpha of a sprite (0 transparent, 1 opaque).

#include "lerp/Keyframe.hpp"

namespace lerp {

class AlphaKeyframe : public Keyframe {
 public:
  RT_CLASS(AlphaKeyframe)

  explicit AlphaKeyframe(double alpha = 1) : alpha(alpha) {}
  explicit AlphaKeyframe(rt::EmptyTag) {}

  double alpha = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;
};

}  // namespace lerp
