#include "lerp/BounceKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <cmath>
#include <string>

#include "lerp/PositionKeyframe.hpp"

namespace lerp {

void BounceKeyframe::set(const rt::Ref<Keyframe>& k) {
  rt::Ref<BounceKeyframe> o = rt::cast<BounceKeyframe>(k);
  y = o->y;
  dy = o->dy;
  bounceCt = o->bounceCt;
}

void BounceKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  y = obj->get_y();
  dy = 0;
  bounceCt = 0;
}

rt::Ref<Keyframe> BounceKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  rt::Ref<BounceKeyframe> o = rt::cast<BounceKeyframe>(k);
  auto res = rt::make<BounceKeyframe>(rt::EmptyTag{});
  res->y = blend(y, o->y, t);
  res->dy = blend(dy, o->dy, t);
  res->bounceCt = blend(bounceCt, o->bounceCt, t);
  return res;
}

bool BounceKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<BounceKeyframe>(k, out)) return false;
  const auto& src = static_cast<const BounceKeyframe&>(k);
  auto& dst = static_cast<BounceKeyframe&>(out);
  dst.y = track.interp(y, src.y, t);
  dst.dy = track.interp(dy, src.dy, t);
  dst.bounceCt = track.interp(bounceCt, src.bounceCt, t);
  return true;
}

void BounceKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) {
  double v = y + dy * std::abs(std::cos(bounceCt));
  obj->set_y(PositionKeyframe::ROUND ? round(v) : v);
}

rt::String BounceKeyframe::toString() { return rt::String("BOUNCE " + std::to_string(frame) + " [" + num(y) + "," + num(dy) + "]"); }

}  // namespace lerp

namespace {
// Argument i of a creation by name; missing or null takes the default.
double argOr(rt::Args a, size_t i, double d) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : d; }
}  // namespace

RT_REGISTER(lerp::BounceKeyframe, "com.tamsinvoll.lerp.BounceKeyframe", lerp::Keyframe)
void lerp::BounceKeyframe::__reflect(rt::ClassBuilder<BounceKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> { return rt::make<BounceKeyframe>(argOr(a, 0, 0), argOr(a, 1, 0), argOr(a, 2, 0)); })
      .field("y", &BounceKeyframe::y)
      .field("dy", &BounceKeyframe::dy)
      .field("bounceCt", &BounceKeyframe::bounceCt);
}
