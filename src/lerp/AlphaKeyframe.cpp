/*
 * Stores one alpha value per keyframe and reads it from, blends it for or writes it to a sprite.
 * Blending has two paths: `interp` builds a new keyframe, while `applyBetween` writes the blended
 * value straight to the target through the track. Both writing methods end in `put`.
 */
#include "lerp/AlphaKeyframe.hpp"

#include <string>

#include "lerp/LerpTrack.hpp"

namespace lerps {

void AlphaKeyframe::set(const rt::Ref<Keyframe>& k) {
  const AlphaKeyframe& o = same<AlphaKeyframe>(k);
  alpha = o.alpha;
}

void AlphaKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  alpha = spriteOf(obj).get_alpha();
}

rt::Ref<Keyframe> AlphaKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  const AlphaKeyframe& o = same<AlphaKeyframe>(k);
  // The tag constructor leaves alpha at 0 until the next line sets it; the result's `frame` is not
  // assigned here.
  auto res = rt::make<AlphaKeyframe>(rt::EmptyTag{});
  res->alpha = blend(alpha, o.alpha, t);
  return res;
}

bool AlphaKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  // False means nothing was written to the target; passing this test is also what makes the
  // static_cast below valid.
  if (!exactly<AlphaKeyframe>(k)) return false;
  const auto& o = static_cast<const AlphaKeyframe&>(k);
  double alpha_ = track.interp(alpha, o.alpha, t);
  put(obj, alpha_);
  return true;
}

void AlphaKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, alpha); }

void AlphaKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double alpha) {
  spriteOf(obj).set_alpha(alpha);
}

rt::String AlphaKeyframe::toString() { return rt::String("ALPHA " + std::to_string(frame) + " " + num(alpha)); }

}  // namespace lerps

RT_REGISTER(lerps::AlphaKeyframe, "com.tamsinvoll.lerp.AlphaKeyframe", lerps::Keyframe)
void lerps::AlphaKeyframe::__reflect(rt::ClassBuilder<AlphaKeyframe>& b) {
  // The default is repeated here because a C++ default argument is not part of the constructor's
  // type; keep it equal to the one in the header.
  b.ctor<double>(rt::opt(1.0))
      .field("alpha", &AlphaKeyframe::alpha);
}
