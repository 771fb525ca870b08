#pragma once
// Keyframe kind: a sine shake around a centre. The constructor's first
// argument counts half-turns (ct = pi * n); dx, dy are the amplitudes in
// pixels and sx, sy the centre at which the motion ends. The sprite stands at
// x = sx + dx * sin(ct) (and likewise y); an axis whose amplitude is exactly
// 0 is not written, so another track may move it meanwhile. Never rounded;
// no random source. The start keyframe takes phase 0 and the sprite's
// position as centre, so the blend drifts from there to (sx, sy); the
// blended phase is used as it is (not multiplied by pi again).

#include <numbers>

#include "lerp/Keyframe.hpp"

namespace lerps {

class ShakeKeyframe : public Keyframe {
 public:
  RT_CLASS(ShakeKeyframe)

  explicit ShakeKeyframe(double halfTurns = 0, double dx = 1, double dy = 0, double sx = 0, double sy = 0)
      : ct(std::numbers::pi * halfTurns), dx(dx), dy(dy), sx(sx), sy(sy) {}
  explicit ShakeKeyframe(rt::EmptyTag) {}

  double ct = 0;
  double dx = 0;
  double dy = 0;
  double sx = 0;
  double sy = 0;

  void set(const rt::Ref<Keyframe>& k) override;
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) override;
  bool applyBetween(LerpTrack& track, const Keyframe& k, double t,
                    const rt::Ref<platform::display::DisplayObject>& obj) const override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::String toString() override;

 private:
  // Writes the values onto the target.
  static void put(const rt::Ref<platform::display::DisplayObject>& obj, double ct, double dx, double dy, double sx, double sy);
};

}  // namespace lerps
