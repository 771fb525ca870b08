#include "lerp/DarkenKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <string>

namespace lerp {

void DarkenKeyframe::setDarkness(const rt::Ref<platform::display::DisplayObject>& target, double darkness) {
  // The colour transform is handed out as a copy: change it, then assign it back.
  rt::Ref<platform::geom::ColorTransform> ct = target->getColorTransform();
  ct->redMultiplier = darkness;
  ct->greenMultiplier = darkness;
  ct->blueMultiplier = darkness;
  target->setColorTransform(*ct);
}

void DarkenKeyframe::set(const rt::Ref<Keyframe>& k) { darken = rt::cast<DarkenKeyframe>(k)->darken; }

void DarkenKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  darken = obj->getColorTransform()->redMultiplier;
}

rt::Ref<Keyframe> DarkenKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k,
                                         double t) {
  Blend blend(interpolator);
  rt::Ref<DarkenKeyframe> o = rt::cast<DarkenKeyframe>(k);
  auto res = rt::make<DarkenKeyframe>(rt::EmptyTag{});
  res->darken = blend(darken, o->darken, t);
  return res;
}

bool DarkenKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<DarkenKeyframe>(k, out)) return false;
  const auto& src = static_cast<const DarkenKeyframe&>(k);
  auto& dst = static_cast<DarkenKeyframe&>(out);
  dst.darken = track.interp(darken, src.darken, t);
  return true;
}

void DarkenKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { setDarkness(obj, darken); }

rt::String DarkenKeyframe::toString() { return rt::String("DARKEN " + std::to_string(frame) + " " + num(darken)); }

}  // namespace lerp

RT_REGISTER(lerp::DarkenKeyframe, "com.tamsinvoll.lerp.DarkenKeyframe", lerp::Keyframe)
void lerp::DarkenKeyframe::__reflect(rt::ClassBuilder<DarkenKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     return rt::make<DarkenKeyframe>(a.size() > 0 && !a[0].isNull() ? a[0].toFloat() : 1.0);
   })
      .field("darken", &DarkenKeyframe::darken)
      .staticMethod("setDarkness", &DarkenKeyframe::setDarkness);
}
