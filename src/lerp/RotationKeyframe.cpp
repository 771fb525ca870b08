#include "lerp/RotationKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <string>


namespace lerp {

void RotationKeyframe::set(const rt::Ref<Keyframe>& k) {
  rt::Ref<RotationKeyframe> o = rt::cast<RotationKeyframe>(k);
  rotation = o->rotation;
}

void RotationKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  rotation = spriteOf(obj).get_rotation();
}

rt::Ref<Keyframe> RotationKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  rt::Ref<RotationKeyframe> o = rt::cast<RotationKeyframe>(k);
  auto res = rt::make<RotationKeyframe>(rt::EmptyTag{});
  res->rotation = blend(rotation, o->rotation, t);
  return res;
}

bool RotationKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<RotationKeyframe>(k, out)) return false;
  const auto& src = static_cast<const RotationKeyframe&>(k);
  auto& dst = static_cast<RotationKeyframe&>(out);
  dst.rotation = track.interp(rotation, src.rotation, t);
  return true;
}

void RotationKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) {
  spriteOf(obj).set_rotation(rotation);
}

rt::String RotationKeyframe::toString() { return rt::String("ROTATION " + std::to_string(frame) + " " + num(rotation)); }

}  // namespace lerp

namespace {
// Argument i of a creation by name; missing or null takes the default.
double argOr(rt::Args a, size_t i, double d) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : d; }
}  // namespace

RT_REGISTER(lerp::RotationKeyframe, "com.tamsinvoll.lerp.RotationKeyframe", lerp::Keyframe)
void lerp::RotationKeyframe::__reflect(rt::ClassBuilder<RotationKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> { return rt::make<RotationKeyframe>(argOr(a, 0, 0)); })
      .field("rotation", &RotationKeyframe::rotation);
}
