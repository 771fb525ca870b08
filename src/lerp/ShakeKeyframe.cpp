/*
 * Swings a display object around a centre on a sine wave. Phase, amplitudes and centre are all
 * blended linearly, and only put turns them into a position, so the sine is taken of the blended
 * phase and not blended itself. applyBetween and apply share put, which keeps the in-between
 * frames and the final one on the same curve.
 */
#include "lerp/ShakeKeyframe.hpp"

#include <cmath>
#include <string>

#include "lerp/LerpTrack.hpp"

namespace lerps {

void ShakeKeyframe::set(const rt::Ref<Keyframe>& k) {
  const ShakeKeyframe& o = same<ShakeKeyframe>(k);
  ct = o.ct;
  dx = o.dx;
  dy = o.dy;
  sx = o.sx;
  sy = o.sy;
}

// Leaves dx and dy alone: the amplitudes this keyframe already has are the ones the blend starts
// from.
void ShakeKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  ct = 0;
  sx = obj->get_x();
  sy = obj->get_y();
}

rt::Ref<Keyframe> ShakeKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  const ShakeKeyframe& o = same<ShakeKeyframe>(k);
  auto res = rt::make<ShakeKeyframe>(rt::EmptyTag{});
  res->ct = blend(ct, o.ct, t);
  res->dx = blend(dx, o.dx, t);
  res->dy = blend(dy, o.dy, t);
  res->sx = blend(sx, o.sx, t);
  res->sy = blend(sy, o.sy, t);
  return res;
}

bool ShakeKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  if (!exactly<ShakeKeyframe>(k)) return false;
  const auto& o = static_cast<const ShakeKeyframe&>(k);
  // From phase 0 to 2 * pi at t 0.25 this is pi / 2; with dx 4 and sx 100 at both ends, put then
  // writes x = 104.
  double ct_ = track.interp(ct, o.ct, t);
  double dx_ = track.interp(dx, o.dx, t);
  double dy_ = track.interp(dy, o.dy, t);
  double sx_ = track.interp(sx, o.sx, t);
  double sy_ = track.interp(sy, o.sy, t);
  put(obj, ct_, dx_, dy_, sx_, sy_);
  return true;
}

void ShakeKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, ct, dx, dy, sx, sy); }

void ShakeKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double ct, double dx, double dy, double sx, double sy) {
  // The test sees the blended amplitude: from dx 0 to 4, x is left alone at t 0 and written once t
  // is above it.
  if (dx != 0) obj->set_x(sx + dx * std::sin(ct));
  if (dy != 0) obj->set_y(sy + dy * std::sin(ct));
}

rt::String ShakeKeyframe::toString() { return rt::String("SHAKE " + std::to_string(frame) + " " + num(ct) + " [" + num(dx) + "," + num(dy) + "]"); }

}  // namespace lerps

RT_REGISTER(lerps::ShakeKeyframe, "com.tamsinvoll.lerp.ShakeKeyframe", lerps::Keyframe)
void lerps::ShakeKeyframe::__reflect(rt::ClassBuilder<ShakeKeyframe>& b) {
  // The first argument is in half-turns while the reflected field ct is in radians: passing 2
  // reads back as about 6.283.
  b.ctor<double, double, double, double, double>(rt::opt(0.0), rt::opt(1.0), rt::opt(0.0), rt::opt(0.0), rt::opt(0.0))
      .field("ct", &ShakeKeyframe::ct)
      .field("dx", &ShakeKeyframe::dx)
      .field("dy", &ShakeKeyframe::dy)
      .field("sx", &ShakeKeyframe::sx)
      .field("sy", &ShakeKeyframe::sy);
}
