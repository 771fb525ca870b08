/*
 * Moves a display object along a base line with hops on top, by blending base, height and phase as
 * three separate numbers and combining them only when they are written. LerpTrack first tries
 * applyBetween; where that declines, it applies the keyframe interp makes. Both ways end in the
 * formula in put.
 */
#include "lerp/BounceKeyframe.hpp"

#include <cmath>
#include <string>

#include "lerp/LerpTrack.hpp"
#include "lerp/PositionKeyframe.hpp"

namespace lerps {

void BounceKeyframe::set(const rt::Ref<Keyframe>& k) {
  // The kind check throws before the first assignment, so a failed set leaves this keyframe as it
  // was.
  const BounceKeyframe& o = same<BounceKeyframe>(k);
  y = o.y;
  dy = o.dy;
  bounceCt = o.bounceCt;
}

void BounceKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  y = obj->get_y();
  // With height 0 the phase has no effect, so the start keyframe shows the y just read, apart from
  // rounding, and the motion begins without a jump.
  dy = 0;
  bounceCt = 0;
}

rt::Ref<Keyframe> BounceKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  const BounceKeyframe& o = same<BounceKeyframe>(k);
  auto res = rt::make<BounceKeyframe>(rt::EmptyTag{});
  res->y = blend(y, o.y, t);
  res->dy = blend(dy, o.dy, t);
  res->bounceCt = blend(bounceCt, o.bounceCt, t);
  return res;
}

bool BounceKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  if (!exactly<BounceKeyframe>(k)) return false;
  const auto& o = static_cast<const BounceKeyframe&>(k);
  double y_ = track.interp(y, o.y, t);
  double dy_ = track.interp(dy, o.dy, t);
  double bounceCt_ = track.interp(bounceCt, o.bounceCt, t);
  put(obj, y_, dy_, bounceCt_);
  return true;
}

void BounceKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, y, dy, bounceCt); }

void BounceKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double y, double dy, double bounceCt) {
  // From (100, 0, 0) to (100, -20, 2 pi) under a linear blend, t = 0.25 gives phase pi/2 and y
  // 100; t = 0.5 gives height -10, phase pi and y 90.
  double v = y + dy * std::abs(std::cos(bounceCt));
  obj->set_y(PositionKeyframe::ROUND ? round(v) : v);
}

rt::String BounceKeyframe::toString() { return rt::String("BOUNCE " + std::to_string(frame) + " [" + num(y) + "," + num(dy) + "]"); }

}  // namespace lerps

RT_REGISTER(lerps::BounceKeyframe, "com.tamsinvoll.lerp.BounceKeyframe", lerps::Keyframe)
void lerps::BounceKeyframe::__reflect(rt::ClassBuilder<BounceKeyframe>& b) {
  b.ctor<double, double, double>(rt::opt(0.0), rt::opt(0.0), rt::opt(0.0))
      .field("y", &BounceKeyframe::y)
      .field("dy", &BounceKeyframe::dy)
      .field("bounceCt", &BounceKeyframe::bounceCt);
}
