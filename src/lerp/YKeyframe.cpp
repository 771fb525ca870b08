/*
 * Moves a display object along y only, leaving x to whatever else drives it. The stored y is
 * either given, copied by set or read from the object; applyBetween blends it with the other
 * keyframe's y and passes the result to put, as apply does with the stored value.
 */
#include "lerp/YKeyframe.hpp"

#include <string>

#include "lerp/LerpTrack.hpp"
#include "lerp/PositionKeyframe.hpp"

namespace lerps {

void YKeyframe::set(const rt::Ref<Keyframe>& k) {
  const YKeyframe& o = same<YKeyframe>(k);
  y = o.y;
}

void YKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  y = obj->get_y();
}

rt::Ref<Keyframe> YKeyframe::interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<Keyframe>& k, double t) {
  Blend blend(interpolator);
  const YKeyframe& o = same<YKeyframe>(k);
  auto res = rt::make<YKeyframe>(rt::EmptyTag{});
  res->y = blend(y, o.y, t);
  return res;
}

bool YKeyframe::applyBetween(LerpTrack& track, const Keyframe& k, double t,
                          const rt::Ref<platform::display::DisplayObject>& obj) const {
  if (!exactly<YKeyframe>(k)) return false;
  const auto& o = static_cast<const YKeyframe&>(k);
  // Calls the track's virtual interp, so a track that overrides it also shapes this path. From 4
  // to 8 at t 0.4 the plain blend gives 5.6.
  double y_ = track.interp(y, o.y, t);
  put(obj, y_);
  return true;
}

void YKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { put(obj, y); }

void YKeyframe::put(const rt::Ref<platform::display::DisplayObject>& obj, double y) {
  // Follows the flag shared with the x and position kinds, so 5.6 is written as 6 while it is set.
  obj->set_y(PositionKeyframe::ROUND ? round(y) : y);
}

rt::String YKeyframe::toString() { return rt::String("Y " + std::to_string(frame) + " " + num(y)); }

}  // namespace lerps

RT_REGISTER(lerps::YKeyframe, "com.tamsinvoll.lerp.YKeyframe", lerps::Keyframe)
void lerps::YKeyframe::__reflect(rt::ClassBuilder<YKeyframe>& b) {
  b.ctor<double>(rt::opt(0.0))
      .field("y", &YKeyframe::y);
}
