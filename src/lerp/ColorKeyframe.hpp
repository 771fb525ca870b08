#pragma once
// Keyframe kind: the red, green and blue multipliers of the colour transform;
// its alpha multiplier and offsets keep the values read.

#include "lerp/Keyframe.hpp"

namespace lerps {

class ColorKeyframe : public Keyframe {
 public:
  RT_CLASS(ColorKeyframe)

  explicit ColorKeyframe(double r = 0, double g = 0, double b = 0) : r(r), g(g), b(b) {}
  explicit ColorKeyframe(rt::EmptyTag) {}

  double r = 0;
  double g = 0;
  double b = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool applyBetween(LerpTrack& track, const Keyframe& k, double t,
                    const rt::Ref<platform::display::DisplayObject>& obj) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;

 private:
  // Writes the values onto the target.
  static void put(const rt::Ref<platform::display::DisplayObject>& obj, double r, double g, double b);
};

}  // namespace lerps
