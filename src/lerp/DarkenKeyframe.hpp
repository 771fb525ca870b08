#pragma once
// Keyframe kind: darkness as the red, green and blue multipliers of the
// colour transform (1 unchanged, 0 black). The colour transform's alpha
// multiplier and offsets keep the values read, so setDarkness(o, 1) gives the
// normal colours back only where the offsets were never changed. The start
// value is the red multiplier.

#include "lerp/Keyframe.hpp"

namespace lerps {

class DarkenKeyframe : public Keyframe {
 public:
  RT_CLASS(DarkenKeyframe)

  explicit DarkenKeyframe(double darken = 1) : darken(darken) {}
  explicit DarkenKeyframe(rt::EmptyTag) {}

  double darken = 0;

  // Sets the three colour multipliers of the target to `darkness` at once.
  static void setDarkness(const rt::Ref<platform::display::DisplayObject>& target, double darkness);

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool applyBetween(LerpTrack& track, const Keyframe& k, double t,
                    const rt::Ref<platform::display::DisplayObject>& obj) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;

 private:
  // Writes the values onto the target.
  static void put(const rt::Ref<platform::display::DisplayObject>& obj, double darken);
};

}  // namespace lerps
