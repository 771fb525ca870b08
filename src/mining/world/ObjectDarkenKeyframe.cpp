/*
 * Blends and applies the darkness of one world object. `interp` takes this keyframe as the start
 * and `k` as the end, asks the track for the value between them and hands back a keyframe it keeps
 * for reuse, and `apply` writes a keyframe's value to the object. A missing `object` throws in
 * `setFromObject` and `apply`, while `interp` passes it on unchecked.
 */
#include "mining/world/ObjectDarkenKeyframe.hpp"

#include <string>
#include <utility>

#include "lerp/LerpTrack.hpp"
#include "mining/world/BaseObject.hpp"
#include "runtime/ByName.hpp"

namespace mining::world {

ObjectDarkenKeyframe::ObjectDarkenKeyframe(rt::Ref<BaseObject> o, double d) : darken(d), object(std::move(o)) {}

void ObjectDarkenKeyframe::set(const rt::Ref<lerps::Keyframe>& k) {
  const ObjectDarkenKeyframe& o = same<ObjectDarkenKeyframe>(k);
  darken = o.darken;
  object = o.object;
}

void ObjectDarkenKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>&) {
  if (!object) rt::throwString(rt::kNullObjectReference);
  darken = object->darkness;
}

rt::Ref<lerps::Keyframe> ObjectDarkenKeyframe::interp(const rt::Ref<rt::Object>& track,
                                                      const rt::Ref<lerps::Keyframe>& k, double t) {
  const ObjectDarkenKeyframe& o = same<ObjectDarkenKeyframe>(k);
  if (!track) rt::throwString(rt::kNullObjectReference);
  double value = 1.0;
  // A native track is called directly; another kind of object must offer an `interp` that can be
  // found by name, taking the same three arguments.
  if (auto* lt = dynamic_cast<lerps::LerpTrack*>(track.get())) {
    value = lt->interp(darken, o.darken, t);
  } else {
    bool found = false;
    rt::Dynamic r = rt::ByName::callScript(rt::Dynamic(track), rt::Atom("interp"),
                                           {rt::Dynamic(darken), rt::Dynamic(o.darken), rt::Dynamic(t)}, &found);
    if (!found) rt::throwNullFunction();
    // A result that is not a number leaves `value` at 1.0.
    if (r.isNumber()) value = r.toFloat();
  }
  // A fade blends every frame: the last blended keyframe is reused once no
  // one but this keyframe holds it any more, else a fresh one is made.
  if (!blended_ || blended_->refCount() != 1) {
    // Overwriting a keyframe that a caller still holds would change its values under that caller.
    blended_ = rt::make<ObjectDarkenKeyframe>(object, value);
  } else {
    blended_->object = object;
    blended_->darken = value;
    // The last holder may have given the keyframe a frame number, so it goes back to 0.
    blended_->frame = 0;
  }
  return blended_;
}

void ObjectDarkenKeyframe::__traverse(rt::Tracer& t) {
  lerps::Keyframe::__traverse(t);
  t.visit(blended_);
}

void ObjectDarkenKeyframe::__clearRefs() {
  lerps::Keyframe::__clearRefs();
  // The member is already null when the local releases the keyframe, so a destructor that leads
  // back here finds nothing to release twice.
  rt::Ref<ObjectDarkenKeyframe> gone = std::exchange(blended_, nullptr);
}

bool ObjectDarkenKeyframe::__holdsRefs() const { return lerps::Keyframe::__holdsRefs() || blended_; }

void ObjectDarkenKeyframe::apply(const rt::Ref<platform::display::DisplayObject>&) {
  if (!object) rt::throwString(rt::kNullObjectReference);
  object->set_darkness(darken);
}

rt::String ObjectDarkenKeyframe::toString() {
  return rt::String("DARKEN " + std::to_string(frame) + " " + num(darken));
}

}  // namespace mining::world

RT_REGISTER(mining::world::ObjectDarkenKeyframe, "com.tamsinvoll.mining.world.ObjectDarkenKeyframe", lerps::Keyframe)
void mining::world::ObjectDarkenKeyframe::__reflect(rt::ClassBuilder<ObjectDarkenKeyframe>& b) {
  b.ctor<rt::Ref<BaseObject>, double>(rt::opt(1.0))
      .field("darken", &ObjectDarkenKeyframe::darken)
      .field("object", &ObjectDarkenKeyframe::object);
}
