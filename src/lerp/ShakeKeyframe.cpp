#include "lerp/ShakeKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <cmath>
#include <numbers>
#include <string>

namespace lerp {

ShakeKeyframe::ShakeKeyframe(double halfTurns, double dx, double dy, double sx, double sy)
    : ct(std::numbers::pi * halfTurns), dx(dx), dy(dy), sx(sx), sy(sy) {}

void ShakeKeyframe::set(const rt::Ref<Keyframe>& k) {
  rt::Ref<ShakeKeyframe> o = rt::cast<ShakeKeyframe>(k);
  ct = o->ct;
  dx = o->dx;
  dy = o->dy;
  sx = o->sx;
  sy = o->sy;
}

void ShakeKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  ct = 0;
  sx = obj->get_x();
  sy = obj->get_y();
}

rt::Ref<Keyframe> ShakeKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k,
                                        double t) {
  Blend blend(interpolator);
  rt::Ref<ShakeKeyframe> o = rt::cast<ShakeKeyframe>(k);
  auto res = rt::make<ShakeKeyframe>(rt::EmptyTag{});
  // The blended phase is stored as it is (not multiplied by pi again).
  res->ct = blend(ct, o->ct, t);
  res->dx = blend(dx, o->dx, t);
  res->dy = blend(dy, o->dy, t);
  res->sx = blend(sx, o->sx, t);
  res->sy = blend(sy, o->sy, t);
  return res;
}

bool ShakeKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<ShakeKeyframe>(k, out)) return false;
  const auto& src = static_cast<const ShakeKeyframe&>(k);
  auto& dst = static_cast<ShakeKeyframe&>(out);
  dst.ct = track.interp(ct, src.ct, t);
  dst.dx = track.interp(dx, src.dx, t);
  dst.dy = track.interp(dy, src.dy, t);
  dst.sx = track.interp(sx, src.sx, t);
  dst.sy = track.interp(sy, src.sy, t);
  return true;
}

void ShakeKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) {
  if (dx != 0) obj->set_x(sx + dx * std::sin(ct));
  if (dy != 0) obj->set_y(sy + dy * std::sin(ct));
}

rt::String ShakeKeyframe::toString() {
  return rt::String("SHAKE " + std::to_string(frame) + " " + num(ct) + " [" + num(dx) + "," + num(dy) + "]");
}

}  // namespace lerp

namespace {
double argOr(rt::Args a, size_t i, double d) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : d; }
}  // namespace

RT_REGISTER(lerp::ShakeKeyframe, "com.tamsinvoll.lerp.ShakeKeyframe", lerp::Keyframe)
void lerp::ShakeKeyframe::__reflect(rt::ClassBuilder<ShakeKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     return rt::make<ShakeKeyframe>(argOr(a, 0, 0), argOr(a, 1, 1), argOr(a, 2, 0), argOr(a, 3, 0), argOr(a, 4, 0));
   })
      .field("ct", &ShakeKeyframe::ct)
      .field("dx", &ShakeKeyframe::dx)
      .field("dy", &ShakeKeyframe::dy)
      .field("sx", &ShakeKeyframe::sx)
      .field("sy", &ShakeKeyframe::sy);
}
