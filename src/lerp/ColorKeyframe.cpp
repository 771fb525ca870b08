#include "lerp/ColorKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <string>


namespace lerp {

void ColorKeyframe::set(const rt::Ref<Keyframe>& k) {
  rt::Ref<ColorKeyframe> o = rt::cast<ColorKeyframe>(k);
  r = o->r;
  g = o->g;
  b = o->b;
}

void ColorKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  rt::Ref<platform::geom::ColorTransform> ct = obj->getColorTransform();
  r = ct->redMultiplier;
  g = ct->greenMultiplier;
  b = ct->blueMultiplier;
}

rt::Ref<Keyframe> ColorKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  rt::Ref<ColorKeyframe> o = rt::cast<ColorKeyframe>(k);
  auto res = rt::make<ColorKeyframe>(rt::EmptyTag{});
  res->r = blend(r, o->r, t);
  res->g = blend(g, o->g, t);
  res->b = blend(b, o->b, t);
  return res;
}

bool ColorKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<ColorKeyframe>(k, out)) return false;
  const auto& src = static_cast<const ColorKeyframe&>(k);
  auto& dst = static_cast<ColorKeyframe&>(out);
  dst.r = track.interp(r, src.r, t);
  dst.g = track.interp(g, src.g, t);
  dst.b = track.interp(b, src.b, t);
  return true;
}

void ColorKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) {
  // The colour transform is handed out as a copy: change it, then assign it back.
  rt::Ref<platform::geom::ColorTransform> ct = obj->getColorTransform();
  ct->redMultiplier = r;
  ct->greenMultiplier = g;
  ct->blueMultiplier = b;
  obj->setColorTransform(*ct);
}

rt::String ColorKeyframe::toString() { return rt::String("COLOR " + std::to_string(frame) + " [" + num(r) + "," + num(g) + "," + num(b) + "]"); }

}  // namespace lerp

namespace {
// Argument i of a creation by name; missing or null takes the default.
double argOr(rt::Args a, size_t i, double d) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : d; }
}  // namespace

RT_REGISTER(lerp::ColorKeyframe, "com.tamsinvoll.lerp.ColorKeyframe", lerp::Keyframe)
void lerp::ColorKeyframe::__reflect(rt::ClassBuilder<ColorKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> { return rt::make<ColorKeyframe>(argOr(a, 0, 0), argOr(a, 1, 0), argOr(a, 2, 0)); })
      .field("r", &ColorKeyframe::r)
      .field("g", &ColorKeyframe::g)
      .field("b", &ColorKeyframe::b);
}
