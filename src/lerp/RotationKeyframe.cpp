/*
 * Turns a sprite between two angles. setFromObject reads the current angle, applyBetween blends
 * this keyframe's angle towards the other's for the frames in between, and apply writes the stored
 * one; both writes end in put. Reading and writing go through spriteOf, because the angle is
 * accessed on the sprite and not on the plain display object.
 */
#include "lerp/RotationKeyframe.hpp"

#include <string>

#include "lerp/LerpTrack.hpp"

namespace lerps {

// Takes over the angle but not the frame.
void RotationKeyframe::set(const rt::Ref<Keyframe>& k) {
  const RotationKeyframe& o = same<RotationKeyframe>(k);
  rotation = o.rotation;
}

void RotationKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  rotation = spriteOf(obj).get_rotation();
}

rt::Ref<Keyframe> RotationKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  const RotationKeyframe& o = same<RotationKeyframe>(k);
  auto res = rt::make<RotationKeyframe>(rt::EmptyTag{});
  res->rotation = blend(rotation, o.rotation, t);
  return res;
}

bool RotationKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  // Nothing has been written yet, so the track can still use interp's result instead.
  if (!exactly<RotationKeyframe>(k)) return false;
  const auto& o = static_cast<const RotationKeyframe&>(k);
  // From 170 to -170 at t 0.25 this is 0.75 * 170 - 0.25 * 170 = 85.
  double rotation_ = track.interp(rotation, o.rotation, t);
  put(obj, rotation_);
  return true;
}

void RotationKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, rotation); }

void RotationKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double rotation) {
  spriteOf(obj).set_rotation(rotation);
}

rt::String RotationKeyframe::toString() { return rt::String("ROTATION " + std::to_string(frame) + " " + num(rotation)); }

}  // namespace lerps

RT_REGISTER(lerps::RotationKeyframe, "com.tamsinvoll.lerp.RotationKeyframe", lerps::Keyframe)
void lerps::RotationKeyframe::__reflect(rt::ClassBuilder<RotationKeyframe>& b) {
  b.ctor<double>(rt::opt(0.0))
      .field("rotation", &RotationKeyframe::rotation);
}
