/*
 * Reads, blends and writes the game clock as keyframe values. Targets and other keyframes arrive
 * as base types, so two helpers check and cast them first, and a wrong one throws a string.
 */
#include "mining/TimeKeyframe.hpp"

#include "mining/Main.hpp"
#include "runtime/Throw.hpp"

namespace mining {

namespace {

Main& mainOf(const rt::Ref<platform::display::DisplayObject>& obj) {
  // Tested before the cast, since dynamic_cast turns null into null and would report it as a wrong
  // type.
  if (!obj) rt::throwString(rt::kNullObjectReference);
  auto* m = dynamic_cast<Main*>(obj.get());
  if (!m) rt::throwString(rt::kInvalidCast);
  return *m;
}

const TimeKeyframe& timeOf(const rt::Ref<lerps::Keyframe>& k) {
  if (!k) rt::throwString(rt::kNullObjectReference);
  auto* t = dynamic_cast<const TimeKeyframe*>(k.get());
  if (!t) rt::throwString(rt::kInvalidCast);
  return *t;
}

}  // namespace

void TimeKeyframe::set(const rt::Ref<lerps::Keyframe>& k) { time = timeOf(k).time; }

void TimeKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) {
  time = mainOf(obj).game_time;
}

rt::Ref<lerps::Keyframe> TimeKeyframe::interp(const rt::Ref<rt::Object>& interpolator,
                                              const rt::Ref<lerps::Keyframe>& k, double t) {
  Blend blend(interpolator);
  // The result is a new keyframe, so neither end changes. It stays unwrapped: a linear blend of 22
  // and 26 at 0.5 gives 24, which becomes hour 0 only in setGameTime.
  return rt::make<TimeKeyframe>(blend(time, timeOf(k).time, t));
}

void TimeKeyframe::apply(const rt::Ref<platform::display::DisplayObject>& obj) { mainOf(obj).setGameTime(time); }

}  // namespace mining

RT_REGISTER(mining::TimeKeyframe, "com.tamsinvoll.mining.TimeKeyframe", lerps::Keyframe)
void mining::TimeKeyframe::__reflect(rt::ClassBuilder<TimeKeyframe>& b) {
  using K = TimeKeyframe;
  b.ctor<double>(rt::opt(0))
      .field("time", &K::time)
      .method("set", &K::set)
      .method("setFromObject", &K::setFromObject)
      .method("interp", &K::interp)
      .method("apply", &K::apply);
}
