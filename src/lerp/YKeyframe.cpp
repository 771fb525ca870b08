#include "lerp/YKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <string>

#include "lerp/PositionKeyframe.hpp"

namespace lerp {

void YKeyframe::set(const rt::Ref<Keyframe>& k) {
  rt::Ref<YKeyframe> o = rt::cast<YKeyframe>(k);
  y = o->y;
}

void YKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  y = obj->get_y();
}

rt::Ref<Keyframe> YKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  rt::Ref<YKeyframe> o = rt::cast<YKeyframe>(k);
  auto res = rt::make<YKeyframe>(rt::EmptyTag{});
  res->y = blend(y, o->y, t);
  return res;
}

bool YKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<YKeyframe>(k, out)) return false;
  const auto& src = static_cast<const YKeyframe&>(k);
  auto& dst = static_cast<YKeyframe&>(out);
  dst.y = track.interp(y, src.y, t);
  return true;
}

void YKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) {
  obj->set_y(PositionKeyframe::ROUND ? round(y) : y);
}

rt::String YKeyframe::toString() { return rt::String("Y " + std::to_string(frame) + " " + num(y)); }

}  // namespace lerp

namespace {
// Argument i of a creation by name; missing or null takes the default.
double argOr(rt::Args a, size_t i, double d) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : d; }
}  // namespace

RT_REGISTER(lerp::YKeyframe, "com.tamsinvoll.lerp.YKeyframe", lerp::Keyframe)
void lerp::YKeyframe::__reflect(rt::ClassBuilder<YKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> { return rt::make<YKeyframe>(argOr(a, 0, 0)); })
      .field("y", &YKeyframe::y);
}
