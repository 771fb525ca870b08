/*
 * Carries a boat's vertical offset through the keyframe system: read from the boat, blended
 * between two keyframes, then written back. The display objects passed in are ignored, because the
 * boat itself is the source and the target. It is held weakly, so a keyframe never keeps a boat
 * alive.
 */
#include "mining/world/vehicle/OffsetKeyframe.hpp"

#include <cmath>

#include "mining/world/vehicle/Boat.hpp"

namespace mining::world::vehicle {

OffsetKeyframe::OffsetKeyframe(const rt::Ref<Boat>& obj, int32_t y) : obj(obj), y(y) {}

rt::Ref<Boat> OffsetKeyframe::get_obj() const { return obj.lock(); }

void OffsetKeyframe::set_obj(const rt::Ref<Boat>& b) { obj = b; }

void OffsetKeyframe::set(const rt::Ref<lerps::Keyframe>& k) {
  const OffsetKeyframe& o = same<OffsetKeyframe>(k);
  obj = o.obj;
  y = o.y;
}

void OffsetKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>&) {
  // With the boat gone, the last offset stays as it was.
  if (rt::Ref<Boat> b = obj.lock()) y = b->_offsetY;
}

rt::Ref<lerps::Keyframe> OffsetKeyframe::interp(const rt::Ref<rt::Object>& interpolator,
                                                const rt::Ref<lerps::Keyframe>& k, double t) {
  // The result belongs to this keyframe's boat, whatever boat the other one names. Adding 0.5
  // before the floor rounds halves upward: a blend of 4.5 gives 5, and -4.5 gives -4.
  Blend blend(interpolator);
  const OffsetKeyframe& o = same<OffsetKeyframe>(k);
  // A blend that is no number (a script's interpolator) lands on 0.
  return rt::make<OffsetKeyframe>(obj.lock(), rt::floatToInt(std::floor(blend(y, o.y, t) + 0.5)));
}

void OffsetKeyframe::apply(const rt::Ref<platform::display::DisplayObject>&) {
  // A sprite that outlived its boat moves nothing.
  if (rt::Ref<Boat> b = obj.lock()) b->setOffsetY(y);
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::OffsetKeyframe, "com.tamsinvoll.mining.world.vehicle.OffsetKeyframe",
            lerps::Keyframe)
void mining::world::vehicle::OffsetKeyframe::__reflect(rt::ClassBuilder<OffsetKeyframe>& b) {
  using C = OffsetKeyframe;
  // The boat is exposed through its accessors, since the field is a weak reference and must be
  // locked to be read.
  b.ctor<rt::Ref<Boat>, int32_t>(rt::opt(0))
      .property("obj", &C::get_obj, &C::set_obj)
      .field("y", &C::y)
      .method("set", &C::set)
      .method("setFromObject", &C::setFromObject)
      .method("interp", &C::interp)
      .method("apply", &C::apply);
}
