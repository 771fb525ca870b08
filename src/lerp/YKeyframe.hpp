#pragma once
// Keyframe kind: the y position; whole pixels while PositionKeyframe::ROUND is set.

#include "lerp/Keyframe.hpp"

namespace lerps {

class YKeyframe : public Keyframe {
 public:
  RT_CLASS(YKeyframe)

  explicit YKeyframe(double y = 0) : y(y) {}
  explicit YKeyframe(rt::EmptyTag) {}

  double y = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool applyBetween(LerpTrack& track, const Keyframe& k, double t,
                    const rt::Ref<platform::display::DisplayObject>& obj) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;

 private:
  // Writes the values onto the target.
  static void put(const rt::Ref<platform::display::DisplayObject>& obj, double y);
};

}  // namespace lerps
