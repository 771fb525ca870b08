/*
 * Animates brightness as one number that is spread over three colour multipliers. Blended steps
 * and apply both go through put to setDarkness, which can also be called by itself, without a
 * keyframe or track.
 */
#include "lerp/DarkenKeyframe.hpp"

#include <string>

#include "lerp/LerpTrack.hpp"

namespace lerps {

void DarkenKeyframe::setDarkness(const rt::Ref<platform::display::DisplayObject>& target, double darkness) {
  // The colour transform is handed out as a copy: change it, then assign it back.
  rt::Ref<platform::geom::ColorTransform> ct = target->getColorTransform();
  ct->redMultiplier = darkness;
  ct->greenMultiplier = darkness;
  ct->blueMultiplier = darkness;
  target->setColorTransform(*ct);
}

void DarkenKeyframe::set(const rt::Ref<Keyframe>& k) {
  const DarkenKeyframe& o = same<DarkenKeyframe>(k);
  darken = o.darken;
}

void DarkenKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  // One number cannot hold a tint: with multipliers 0.5, 1, 1 the start is 0.5, and the first
  // write sets green and blue to the same value as red.
  darken = obj->getColorTransform()->redMultiplier;
}

rt::Ref<Keyframe> DarkenKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  const DarkenKeyframe& o = same<DarkenKeyframe>(k);
  // The empty form starts at darken 0, not the constructor's 1, and the blend then fills it. Its
  // frame stays 0, which does no harm in a track step, where only the value is applied.
  auto res = rt::make<DarkenKeyframe>(rt::EmptyTag{});
  res->darken = blend(darken, o.darken, t);
  return res;
}

bool DarkenKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  if (!exactly<DarkenKeyframe>(k)) return false;
  const auto& o = static_cast<const DarkenKeyframe&>(k);
  double darken_ = track.interp(darken, o.darken, t);
  put(obj, darken_);
  return true;
}

void DarkenKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, darken); }

void DarkenKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double darken) {
  setDarkness(obj, darken);
}

rt::String DarkenKeyframe::toString() { return rt::String("DARKEN " + std::to_string(frame) + " " + num(darken)); }

}  // namespace lerps

RT_REGISTER(lerps::DarkenKeyframe, "com.tamsinvoll.lerp.DarkenKeyframe", lerps::Keyframe)
void lerps::DarkenKeyframe::__reflect(rt::ClassBuilder<DarkenKeyframe>& b) {
  // The default 1 matches the C++ constructor, so a keyframe made by name without an argument
  // leaves the multipliers at full.
  b.ctor<double>(rt::opt(1.0))
      .field("darken", &DarkenKeyframe::darken)
      .staticMethod("setDarkness", &DarkenKeyframe::setDarkness);
}
