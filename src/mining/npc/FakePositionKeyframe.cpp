/*
 * Blends two x/y positions, either into a new keyframe (interp) or straight onto a display object
 * (applyBetween). Both take the far end from the other keyframe k; the rounding to whole pixels is
 * done in applyBetween, at the moment of writing.
 */
#include "mining/npc/FakePositionKeyframe.hpp"

#include <string>

#include "lerp/LerpTrack.hpp"

namespace mining::npc {

rt::Ref<lerps::Keyframe> FakePositionKeyframe::interp(const rt::Ref<rt::Object>& interpolator,
                                                      const rt::Ref<lerps::Keyframe>& k, double t) {
  Blend blend(interpolator);
  const PositionKeyframe& o = same<PositionKeyframe>(k);
  auto res = rt::make<FakePositionKeyframe>(rt::EmptyTag{});
  res->x = blend(x, o.x, t);
  res->y = blend(y, o.y, t);
  return res;
}

bool FakePositionKeyframe::applyBetween(lerps::LerpTrack& track, const lerps::Keyframe& k, double t,
                                        const rt::Ref<platform::display::DisplayObject>& obj) const {
  // Another kind of keyframe is refused before obj is touched; the static_cast below relies on
  // this check.
  if (!exactly<FakePositionKeyframe>(k)) return false;
  const auto& o = static_cast<const FakePositionKeyframe&>(k);
  const double nx = track.interp(x, o.x, t);
  const double ny = track.interp(y, o.y, t);
  // With ROUND set, a blended 12.3 is written as 12; otherwise the fraction stays.
  obj->set_x(ROUND ? round(nx) : nx);
  obj->set_y(ROUND ? round(ny) : ny);
  return true;
}

rt::String FakePositionKeyframe::toString() {
  return rt::String("POS " + std::to_string(frame) + " [" + num(x) + "," + num(y) + "]");
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::FakePositionKeyframe, "com.tamsinvoll.mining.npc.FakePositionKeyframe",
            lerps::PositionKeyframe)
void mining::npc::FakePositionKeyframe::__reflect(rt::ClassBuilder<FakePositionKeyframe>& b) {
  b.ctor<double, double>(rt::opt(0.0), rt::opt(0.0));
}
