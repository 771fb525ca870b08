#include "lerp/AlphaKeyframe.hpp"

#include "lerp/LerpTrack.hpp"

#include <string>


namespace lerp {

void AlphaKeyframe::set(const rt::Ref<Keyframe>& k) {
  rt::Ref<AlphaKeyframe> o = rt::cast<AlphaKeyframe>(k);
  alpha = o->alpha;
}

void AlphaKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  alpha = spriteOf(obj).get_alpha();
}

rt::Ref<Keyframe> AlphaKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  rt::Ref<AlphaKeyframe> o = rt::cast<AlphaKeyframe>(k);
  auto res = rt::make<AlphaKeyframe>(rt::EmptyTag{});
  res->alpha = blend(alpha, o->alpha, t);
  return res;
}

bool AlphaKeyframe::interpInto(LerpTrack& track, const Keyframe& k, double t, Keyframe& out) const {
  if (!exactly<AlphaKeyframe>(k, out)) return false;
  const auto& src = static_cast<const AlphaKeyframe&>(k);
  auto& dst = static_cast<AlphaKeyframe&>(out);
  dst.alpha = track.interp(alpha, src.alpha, t);
  return true;
}

void AlphaKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) {
  spriteOf(obj).set_alpha(alpha);
}

rt::String AlphaKeyframe::toString() { return rt::String("ALPHA " + std::to_string(frame) + " " + num(alpha)); }

}  // namespace lerp

namespace {
// Argument i of a creation by name; missing or null takes the default.
double argOr(rt::Args a, size_t i, double d) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : d; }
}  // namespace

RT_REGISTER(lerp::AlphaKeyframe, "com.tamsinvoll.lerp.AlphaKeyframe", lerp::Keyframe)
void lerp::AlphaKeyframe::__reflect(rt::ClassBuilder<AlphaKeyframe>& b) {
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> { return rt::make<AlphaKeyframe>(argOr(a, 0, 1)); })
      .field("alpha", &AlphaKeyframe::alpha);
}
