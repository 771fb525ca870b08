/*
 * Holds what the keyframe kinds share: the fallback for direct stepping, the sprite cast, number
 * text and the call to the interpolator. A kind's interp builds one Blend and calls it once per
 * value field, so the choice between a direct call and a call by name is made once.
 */
#include "lerp/Keyframe.hpp"


#include "lerp/LerpTrack.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace lerps {

bool Keyframe::applyBetween(LerpTrack&, const Keyframe&, double, const rt::Ref<platform::display::DisplayObject>&) const {
  return false;
}

platform::display::Sprite& Keyframe::spriteOf(const rt::Ref<platform::display::DisplayObject>& obj) {
  if (!obj) rt::throwString(rt::kNullObjectReference);
  // The class records answer this faster than a dynamic_cast through the
  // sprite classes' interfaces; a Sprite reaches DisplayObject by single
  // inheritance, so the static cast is exact.
  if (!platform::display::Sprite::__staticClass().isInstance(obj.get())) rt::throwString(rt::kInvalidCast);
  return static_cast<platform::display::Sprite&>(*obj);
}

std::string Keyframe::num(double v) { return rt::String::fromFloat(v).std(); }

// Keeps a bare pointer, so the caller's reference must outlive the Blend; the kinds use it as a
// local inside interp.
Keyframe::Blend::Blend(const rt::Ref<rt::Object>& interpolator) : obj_(interpolator.get()), track_(nullptr) {
  if (!obj_) rt::throwString(rt::kNullObjectReference);
  // Comparing class records settles the usual case cheaply; the dynamic_cast still finds
  // subclasses of LerpTrack, and gives null for other objects, which selects the call by name.
  track_ = obj_->__class() == &LerpTrack::__staticClass() ? static_cast<LerpTrack*>(obj_)
                                                          : dynamic_cast<LerpTrack*>(obj_);
}

double Keyframe::Blend::operator()(double a, double b, double t) const {
  if (track_) return track_->interp(a, b, t);
  rt::Dynamic args[] = {a, b, t};
  // Tells a missing member, which throws, from an interp that was found and returned null.
  bool found = false;
  rt::Dynamic r = rt::Reflect::callField(rt::Dynamic(obj_), rt::Atom("interp"), rt::Args(args, 3), &found);
  if (!found) rt::throwNullFunction();
  return r.toFloat();
}

}  // namespace lerps

RT_REGISTER(lerps::Keyframe, "com.tamsinvoll.lerp.Keyframe", rt::Object)
void lerps::Keyframe::__reflect(rt::ClassBuilder<Keyframe>& b) {
  // The pointers to virtual methods still dispatch, so a call by name reaches the kind's override.
  b.field("frame", &Keyframe::frame)
      .method("set", &Keyframe::set)
      .method("setFromObject", &Keyframe::setFromObject)
      .method("getFrame", &Keyframe::getFrame)
      .method("setFrame", &Keyframe::setFrame)
      .method("interp", &Keyframe::interp)
      .method("apply", &Keyframe::apply)
      .method("toString", &Keyframe::toString);
}
