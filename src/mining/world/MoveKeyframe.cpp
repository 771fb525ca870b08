/*
 * Blends an object's pixel position between two keyframes and writes the result back to the
 * object. setFromObject captures the current position, interp mixes x and y separately through
 * blend into a new keyframe, and apply hands that keyframe's values to setPosition.
 */
#include "mining/world/MoveKeyframe.hpp"

#include <cmath>

#include "lerp/LerpTrack.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

namespace {

// The interpolation's "interp"(a, b, t) rounded to a pixel; null counts as 0.
int32_t blend(const rt::Ref<rt::Object>& interpolator, int32_t a, int32_t b, double t) {
  // Checked first because both ways of asking below need an interpolator.
  if (!interpolator) rt::throwNullReference();
  double v = 0.0;
  if (auto* track = dynamic_cast<lerps::LerpTrack*>(interpolator.get())) {
    v = track->interp(a, b, t);
  } else {  // an interpolator of a script's making answers by name
    rt::Dynamic r = rt::ByName::callScript(rt::Dynamic(interpolator), rt::Atom("interp"),
                                           {rt::Dynamic(a), rt::Dynamic(b), rt::Dynamic(t)});
    v = r.isNull() ? 0.0 : r.toFloat();
  }
  // Halves go up: a blend of 11.5 gives 12, and one of -1.5 gives -1.
  return static_cast<int32_t>(std::floor(v + 0.5));
}

}  // namespace

void MoveKeyframe::set(const rt::Ref<lerps::Keyframe>& k) {
  const MoveKeyframe& o = same<MoveKeyframe>(k);
  obj = o.obj;
  x = o.x;
  y = o.y;
}

void MoveKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>&) {
  if (rt::Ref<BaseObject> o = obj.lock()) {
    x = o->xPos;
    y = o->yTile;
  }
}

rt::Ref<lerps::Keyframe> MoveKeyframe::interp(const rt::Ref<rt::Object>& interpolator,
                                              const rt::Ref<lerps::Keyframe>& k, double t) {
  // Written as a negated test so that a NaN also becomes 0. Outside 0 to 1 the nearer end is used,
  // so an interpolator is never asked to go past it.
  if (!(t > 0)) t = 0;
  if (t > 1) t = 1;
  const MoveKeyframe& o = same<MoveKeyframe>(k);
  // Neither keyframe is changed, so the same pair can be blended again at another t.
  return rt::make<MoveKeyframe>(obj.lock(), blend(interpolator, x, o.x, t), blend(interpolator, y, o.y, t));
}

void MoveKeyframe::apply(const rt::Ref<platform::display::DisplayObject>&) {
  // A sprite that outlived its object moves nothing.
  if (rt::Ref<BaseObject> o = obj.lock()) o->setPosition(x, y, false);
}

RT_REGISTER(MoveKeyframe, "com.tamsinvoll.mining.world.MoveKeyframe", lerps::Keyframe)
void MoveKeyframe::__reflect(rt::ClassBuilder<MoveKeyframe>& b) {
  b.ctor<rt::Ref<BaseObject>, int32_t, int32_t>(rt::opt(0), rt::opt(0))
      .property("obj", &MoveKeyframe::get_obj, &MoveKeyframe::set_obj)
      .field("x", &MoveKeyframe::x)
      .field("y", &MoveKeyframe::y)
      .method("set", &MoveKeyframe::set)
      .method("setFromObject", &MoveKeyframe::setFromObject)
      .method("interp", &MoveKeyframe::interp)
      .method("apply", &MoveKeyframe::apply);
}

}  // namespace mining::world
