#include "lerp/XKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <string>

#include "lerp/PositionKeyframe.hpp"

namespace lerp {

void XKeyframe::set(const rt::Ref<Keyframe>& k) {
  rt::Ref<XKeyframe> o = rt::cast<XKeyframe>(k);
  x = o->x;
}

void XKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  x = obj->get_x();
}

rt::Ref<Keyframe> XKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  rt::Ref<XKeyframe> o = rt::cast<XKeyframe>(k);
  auto res = rt::make<XKeyframe>(rt::EmptyTag{});
  res->x = blend(x, o->x, t);
  return res;
}

bool XKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<XKeyframe>(k, out)) return false;
  const auto& src = static_cast<const XKeyframe&>(k);
  auto& dst = static_cast<XKeyframe&>(out);
  dst.x = track.interp(x, src.x, t);
  return true;
}

void XKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) {
  obj->set_x(PositionKeyframe::ROUND ? round(x) : x);
}

rt::String XKeyframe::toString() { return rt::String("X " + std::to_string(frame) + " " + num(x)); }

}  // namespace lerp

namespace {
// Argument i of a creation by name; missing or null takes the default.
double argOr(rt::Args a, size_t i, double d) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : d; }
}  // namespace

RT_REGISTER(lerp::XKeyframe, "com.tamsinvoll.lerp.XKeyframe", lerp::Keyframe)
void lerp::XKeyframe::__reflect(rt::ClassBuilder<XKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> { return rt::make<XKeyframe>(argOr(a, 0, 0)); })
      .field("x", &XKeyframe::x);
}
