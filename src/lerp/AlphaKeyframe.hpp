#pragma once
// Keyframe kind: the alpha of a sprite (0 transparent, 1 opaque), its own
// property, not the colour transform's alpha multiplier. The target must be
// a sprite.

#include "lerp/Keyframe.hpp"

namespace lerps {

class AlphaKeyframe : public Keyframe {
 public:
  RT_CLASS(AlphaKeyframe)

  explicit AlphaKeyframe(double alpha = 1) : alpha(alpha) {}
  explicit AlphaKeyframe(rt::EmptyTag) {}

  double alpha = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool applyBetween(LerpTrack& track, const Keyframe& k, double t,
                    const rt::Ref<platform::display::DisplayObject>& obj) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;

 private:
  // Writes the values onto the target.
  static void put(const rt::Ref<platform::display::DisplayObject>& obj, double alpha);
};

}  // namespace lerps
