#pragma once
// Keyframe kind: a hop on a base line. y is the base, dy the height
// (negative is up), bounceCt the phase in radians; the sprite stands at
// y + dy * |cos(bounceCt)|, rounded while PositionKeyframe::ROUND is set.
// The start keyframe has height and phase 0, so the blend grows the height
// while the phase runs, and the sprite touches the moving base line wherever
// the phase is an odd multiple of pi/2.

#include "lerp/Keyframe.hpp"

namespace lerps {

class BounceKeyframe : public Keyframe {
 public:
  RT_CLASS(BounceKeyframe)

  explicit BounceKeyframe(double y = 0, double dy = 0, double bounceCt = 0) : y(y), dy(dy), bounceCt(bounceCt) {}
  explicit BounceKeyframe(rt::EmptyTag) {}

  double y = 0;
  double dy = 0;
  double bounceCt = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool applyBetween(LerpTrack& track, const Keyframe& k, double t,
                    const rt::Ref<platform::display::DisplayObject>& obj) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;

 private:
  // Writes the values onto the target.
  static void put(const rt::Ref<platform::display::DisplayObject>& obj, double y, double dy, double bounceCt);
};

}  // namespace lerps
