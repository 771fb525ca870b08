#pragma once
// Keyframe kind: the x and y position (x written first, then y).
//
// ROUND (false at start; the game's application turns it on while it is
// constructed) makes XKeyframe, YKeyframe, PositionKeyframe and
// BounceKeyframe write whole pixels, floor(v + 0.5): 2.5 gives 3, -2.5
// gives -2. The other kinds never round.

#include "lerp/Keyframe.hpp"

namespace lerps {

class PositionKeyframe : public Keyframe {
 public:
  RT_CLASS(PositionKeyframe)

  explicit PositionKeyframe(double x = 0, double y = 0) : x(x), y(y) {}
  explicit PositionKeyframe(rt::EmptyTag) {}

  double x = 0;
  double y = 0;

  static bool ROUND;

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
