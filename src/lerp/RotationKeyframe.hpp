#pragma once
// Keyframe kind: the rotation of a sprite in degrees, blended as a plain
// number (from 170 to -170 it turns the long way, through 0; nothing wraps).
// The target must be a sprite.

#include "lerp/Keyframe.hpp"

namespace lerps {

class RotationKeyframe : public Keyframe {
 public:
  RT_CLASS(RotationKeyframe)

  explicit RotationKeyframe(double rotation = 0) : rotation(rotation) {}
  explicit RotationKeyframe(rt::EmptyTag) {}

  double rotation = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool applyBetween(LerpTrack& track, const Keyframe& k, double t,
                    const rt::Ref<platform::display::DisplayObject>& obj) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;

 private:
  // Writes the values onto the target.
  static void put(const rt::Ref<platform::display::DisplayObject>& obj, double rotation);
};

}  // namespace lerps
