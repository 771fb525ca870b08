#pragma once
// Keyframe kind: the horizontal and vertical scale (scaleX, then scaleY;
// the scaleX write goes through the overridable setter).

#include "lerp/Keyframe.hpp"

namespace lerps {

class ScaleKeyframe : public Keyframe {
 public:
  RT_CLASS(ScaleKeyframe)

  explicit ScaleKeyframe(double x = 1, double y = 1) : x(x), y(y) {}
  explicit ScaleKeyframe(rt::EmptyTag) {}

  double x = 0;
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
  static void put(const rt::Ref<platform::display::DisplayObject>& obj, double x, double y);
};

}  // namespace lerps
