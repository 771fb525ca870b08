/*
 * Blends three colour multipliers independently and writes them back together through put.
 * LerpSpriteBase::lerp prepares the start keyframe with set, then setFromObject. LerpTrack then
 * calls applyBetween for times strictly between the two frames, and apply at either end.
 */
#include "lerp/ColorKeyframe.hpp"

#include <string>

#include "lerp/LerpTrack.hpp"

namespace lerps {

void ColorKeyframe::set(const rt::Ref<Keyframe>& k) {
  const ColorKeyframe& o = same<ColorKeyframe>(k);
  r = o.r;
  g = o.g;
  b = o.b;
}

void ColorKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  rt::Ref<platform::geom::ColorTransform> ct = obj->getColorTransform();
  r = ct->redMultiplier;
  g = ct->greenMultiplier;
  b = ct->blueMultiplier;
}

rt::Ref<Keyframe> ColorKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  // Built before k is checked, so a null interpolator is reported ahead of a null k or one of
  // another kind.
  Blend blend(interpolator);
  const ColorKeyframe& o = same<ColorKeyframe>(k);
  auto res = rt::make<ColorKeyframe>(rt::EmptyTag{});
  res->r = blend(r, o.r, t);
  res->g = blend(g, o.g, t);
  res->b = blend(b, o.b, t);
  return res;
}

bool ColorKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  // Tested before anything is written: on false the target is untouched and the track can go on to
  // interp and apply.
  if (!exactly<ColorKeyframe>(k)) return false;
  const auto& o = static_cast<const ColorKeyframe&>(k);
  // Under a linear blend, red going from 1 to 0.5 is 0.75 at t = 0.5.
  double r_ = track.interp(r, o.r, t);
  double g_ = track.interp(g, o.g, t);
  double b_ = track.interp(b, o.b, t);
  put(obj, r_, g_, b_);
  return true;
}

void ColorKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, r, g, b); }

void ColorKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double r, double g, double b) {
  // The colour transform is handed out as a copy: change it, then assign it back.
  rt::Ref<platform::geom::ColorTransform> ct = obj->getColorTransform();
  // DarkenKeyframe writes these same three multipliers, so when both kinds run on one sprite, the
  // track applied later in a step decides the colour.
  ct->redMultiplier = r;
  ct->greenMultiplier = g;
  ct->blueMultiplier = b;
  obj->setColorTransform(*ct);
}

rt::String ColorKeyframe::toString() { return rt::String("COLOR " + std::to_string(frame) + " [" + num(r) + "," + num(g) + "," + num(b) + "]"); }

}  // namespace lerps

RT_REGISTER(lerps::ColorKeyframe, "com.tamsinvoll.lerp.ColorKeyframe", lerps::Keyframe)
void lerps::ColorKeyframe::__reflect(rt::ClassBuilder<ColorKeyframe>& b) {
  // Arguments left out become 0, which removes that channel's own colour instead of leaving it
  // unchanged.
  b.ctor<double, double, double>(rt::opt(0.0), rt::opt(0.0), rt::opt(0.0))
      .field("r", &ColorKeyframe::r)
      .field("g", &ColorKeyframe::g)
      .field("b", &ColorKeyframe::b);
}
