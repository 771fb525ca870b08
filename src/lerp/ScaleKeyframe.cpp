#include "lerp/ScaleKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <string>


namespace lerp {

void ScaleKeyframe::set(const rt::Ref<Keyframe>& k) {
  rt::Ref<ScaleKeyframe> o = rt::cast<ScaleKeyframe>(k);
  x = o->x;
  y = o->y;
}

void ScaleKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  x = obj->get_scaleX();
  y = obj->get_scaleY();
}

rt::Ref<Keyframe> ScaleKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  rt::Ref<ScaleKeyframe> o = rt::cast<ScaleKeyframe>(k);
  auto res = rt::make<ScaleKeyframe>(rt::EmptyTag{});
  res->x = blend(x, o->x, t);
  res->y = blend(y, o->y, t);
  return res;
}

bool ScaleKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<ScaleKeyframe>(k, out)) return false;
  const auto& src = static_cast<const ScaleKeyframe&>(k);
  auto& dst = static_cast<ScaleKeyframe&>(out);
  dst.x = track.interp(x, src.x, t);
  dst.y = track.interp(y, src.y, t);
  return true;
}

void ScaleKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) {
  obj->set_scaleX(x);
  obj->set_scaleY(y);
}

rt::String ScaleKeyframe::toString() { return rt::String("SCALE " + std::to_string(frame) + " [" + num(x) + "," + num(y) + "]"); }

}  // namespace lerp

namespace {
// Argument i of a creation by name; missing or null takes the default.
double argOr(rt::Args a, size_t i, double d) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : d; }
}  // namespace

RT_REGISTER(lerp::ScaleKeyframe, "com.tamsinvoll.lerp.ScaleKeyframe", lerp::Keyframe)
void lerp::ScaleKeyframe::__reflect(rt::ClassBuilder<ScaleKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> { return rt::make<ScaleKeyframe>(argOr(a, 0, 1), argOr(a, 1, 1)); })
      .field("x", &ScaleKeyframe::x)
      .field("y", &ScaleKeyframe::y);
}
