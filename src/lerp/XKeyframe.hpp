#pragma once
// Keyframe kind: the x position; whole pixels while PositionKeyframe::ROUND is set.

#include "lerp/Keyframe.hpp"

namespace lerps {

class XKeyframe : public Keyframe {
 public:
  RT_CLASS(XKeyframe)

  explicit XKeyframe(double x = 0) : x(x) {}
  explicit XKeyframe(rt::EmptyTag) {}

  double x = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool applyBetween(LerpTrack& track, const Keyframe& k, double t,
                    const rt::Ref<platform::display::DisplayObject>& obj) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;

 private:
  // Writes the values onto the target.
  static void put(const rt::Ref<platform::display::DisplayObject>& obj, double x);
};

}  // namespace lerps
