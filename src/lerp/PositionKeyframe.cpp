/*
 * Moves a display object along x and y between two keyframes. A running track calls applyBetween,
 * which blends both numbers and hands them to put without making a keyframe; interp builds one for
 * the cases applyBetween declines, and apply writes the stored values. Rounding happens in put
 * alone, so stored and blended values keep their fractions.
 */
#include "lerp/PositionKeyframe.hpp"

#include <string>

#include "lerp/LerpTrack.hpp"

namespace lerps {

bool PositionKeyframe::ROUND = false;

// Copies the coordinates only; this keyframe's own frame stays as it was.
void PositionKeyframe::set(const rt::Ref<Keyframe>& k) {
  const PositionKeyframe& o = same<PositionKeyframe>(k);
  x = o.x;
  y = o.y;
}

void PositionKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  x = obj->get_x();
  y = obj->get_y();
}

rt::Ref<Keyframe> PositionKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  const PositionKeyframe& o = same<PositionKeyframe>(k);
  auto res = rt::make<PositionKeyframe>(rt::EmptyTag{});
  res->x = blend(x, o.x, t);
  res->y = blend(y, o.y, t);
  return res;
}

bool PositionKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  // Declining before the first write lets the track fall back to interp and apply.
  if (!exactly<PositionKeyframe>(k)) return false;
  const auto& o = static_cast<const PositionKeyframe&>(k);
  // From x 10 to 20 at t 0.25 this gives 12.5, which put writes as 13 while ROUND is set.
  double x_ = track.interp(x, o.x, t);
  double y_ = track.interp(y, o.y, t);
  put(obj, x_, y_);
  return true;
}

void PositionKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, x, y); }

void PositionKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double x, double y) {
  obj->set_x(ROUND ? round(x) : x);
  obj->set_y(ROUND ? round(y) : y);
}

rt::String PositionKeyframe::toString() { return rt::String("POS " + std::to_string(frame) + " [" + num(x) + "," + num(y) + "]"); }

}  // namespace lerps

RT_REGISTER(lerps::PositionKeyframe, "com.tamsinvoll.lerp.PositionKeyframe", lerps::Keyframe)
void lerps::PositionKeyframe::__reflect(rt::ClassBuilder<PositionKeyframe>& b) {
  b.ctor<double, double>(rt::opt(0.0), rt::opt(0.0))
      .field("x", &PositionKeyframe::x)
      .field("y", &PositionKeyframe::y)
      .staticField("ROUND", &PositionKeyframe::ROUND);
}
