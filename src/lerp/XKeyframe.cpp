/*
 * Moves a display object along x only. It has its own class name and so its own track, which lets
 * it run beside a y animation of another length. applyBetween blends and writes directly, while
 * interp and apply do the same by way of a new keyframe.
 */
#include "lerp/XKeyframe.hpp"

#include <string>

#include "lerp/LerpTrack.hpp"
#include "lerp/PositionKeyframe.hpp"

namespace lerps {

void XKeyframe::set(const rt::Ref<Keyframe>& k) {
  const XKeyframe& o = same<XKeyframe>(k);
  x = o.x;
}

void XKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  x = obj->get_x();
}

rt::Ref<Keyframe> XKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  const XKeyframe& o = same<XKeyframe>(k);
  auto res = rt::make<XKeyframe>(rt::EmptyTag{});
  res->x = blend(x, o.x, t);
  return res;
}

bool XKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  // False here means that x was not touched and the track must apply interp's result.
  if (!exactly<XKeyframe>(k)) return false;
  const auto& o = static_cast<const XKeyframe&>(k);
  double x_ = track.interp(x, o.x, t);
  put(obj, x_);
  return true;
}

void XKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, x); }

void XKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double x) {
  // Only the written value is rounded; the next step blends from the stored x again, so rounding
  // errors do not add up.
  obj->set_x(PositionKeyframe::ROUND ? round(x) : x);
}

rt::String XKeyframe::toString() { return rt::String("X " + std::to_string(frame) + " " + num(x)); }

}  // namespace lerps

RT_REGISTER(lerps::XKeyframe, "com.tamsinvoll.lerp.XKeyframe", lerps::Keyframe)
void lerps::XKeyframe::__reflect(rt::ClassBuilder<XKeyframe>& b) {
  b.ctor<double>(rt::opt(0.0))
      .field("x", &XKeyframe::x);
}
