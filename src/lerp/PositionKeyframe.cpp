#include "lerp/PositionKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <string>

namespace lerp {

bool PositionKeyframe::ROUND = false;

void PositionKeyframe::set(const rt::Ref<Keyframe>& k) {
  rt::Ref<PositionKeyframe> o = rt::cast<PositionKeyframe>(k);
  x = o->x;
  y = o->y;
}

void PositionKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  x = obj->get_x();
  y = obj->get_y();
}

rt::Ref<Keyframe> PositionKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k,
                                           double t) {
  Blend blend(interpolator);
  rt::Ref<PositionKeyframe> o = rt::cast<PositionKeyframe>(k);
  auto res = rt::make<PositionKeyframe>(rt::EmptyTag{});
  res->x = blend(x, o->x, t);
  res->y = blend(y, o->y, t);
  return res;
}

bool PositionKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<PositionKeyframe>(k, out)) return false;
  const auto& src = static_cast<const PositionKeyframe&>(k);
  auto& dst = static_cast<PositionKeyframe&>(out);
  dst.x = track.interp(x, src.x, t);
  dst.y = track.interp(y, src.y, t);
  return true;
}

void PositionKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) {
  obj->set_x(ROUND ? round(x) : x);
  obj->set_y(ROUND ? round(y) : y);
}

rt::String PositionKeyframe::toString() {
  return rt::String("POS " + std::to_string(frame) + " [" + num(x) + "," + num(y) + "]");
}

}  // namespace lerp

namespace {
double argOr(rt::Args a, size_t i, double d) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : d; }
}  // namespace

RT_REGISTER(lerp::PositionKeyframe, "com.tamsinvoll.lerp.PositionKeyframe", lerp::Keyframe)
void lerp::PositionKeyframe::__reflect(rt::ClassBuilder<PositionKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> { return rt::make<PositionKeyframe>(argOr(a, 0, 0), argOr(a, 1, 0)); })
      .field("x", &PositionKeyframe::x)
      .field("y", &PositionKeyframe::y)
      .staticField("ROUND", &PositionKeyframe::ROUND);
}
