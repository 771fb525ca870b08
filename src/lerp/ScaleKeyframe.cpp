/*
 * Stretches a display object between two pairs of scale factors. In-between frames go through
 * applyBetween straight to put, or through interp and apply when the other keyframe is not of this
 * kind. The factors are blended linearly and never rounded or clamped, so a blend from 1 to -1
 * shrinks to 0 at t 0.5 and then grows mirrored.
 */
#include "lerp/ScaleKeyframe.hpp"

#include <string>

#include "lerp/LerpTrack.hpp"

namespace lerps {

void ScaleKeyframe::set(const rt::Ref<Keyframe>& k) {
  const ScaleKeyframe& o = same<ScaleKeyframe>(k);
  x = o.x;
  y = o.y;
}

void ScaleKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  x = obj->get_scaleX();
  y = obj->get_scaleY();
}

rt::Ref<Keyframe> ScaleKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  const ScaleKeyframe& o = same<ScaleKeyframe>(k);
  // Made this way both factors start at 0, not at the 1 of the ordinary constructor, so each must
  // be assigned below.
  auto res = rt::make<ScaleKeyframe>(rt::EmptyTag{});
  res->x = blend(x, o.x, t);
  res->y = blend(y, o.y, t);
  return res;
}

bool ScaleKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  if (!exactly<ScaleKeyframe>(k)) return false;
  const auto& o = static_cast<const ScaleKeyframe&>(k);
  // From 1 to 3 at t 0.25 this gives 1.5.
  double x_ = track.interp(x, o.x, t);
  double y_ = track.interp(y, o.y, t);
  put(obj, x_, y_);
  return true;
}

void ScaleKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, x, y); }

void ScaleKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double x, double y) {
  obj->set_scaleX(x);
  obj->set_scaleY(y);
}

rt::String ScaleKeyframe::toString() { return rt::String("SCALE " + std::to_string(frame) + " [" + num(x) + "," + num(y) + "]"); }

}  // namespace lerps

RT_REGISTER(lerps::ScaleKeyframe, "com.tamsinvoll.lerp.ScaleKeyframe", lerps::Keyframe)
void lerps::ScaleKeyframe::__reflect(rt::ClassBuilder<ScaleKeyframe>& b) {
  // These defaults repeat those of the C++ constructor; change both together.
  b.ctor<double, double>(rt::opt(1.0), rt::opt(1.0))
      .field("x", &ScaleKeyframe::x)
      .field("y", &ScaleKeyframe::y);
}
