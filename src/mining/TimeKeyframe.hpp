#pragma once
// The keyframe of the game clock: the only kind that animates the
// application's time of day. setFromObject reads the application's
// `game_time`, apply hands a value to its setGameTime (which wraps it into
// [0, 24)), so a fade across midnight is a plain run from, say, 22 to 26.

#include "lerp/Keyframe.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {

class TimeKeyframe : public lerps::Keyframe {
 public:
  RT_CLASS(TimeKeyframe)

  explicit TimeKeyframe(double time = 0) : time(time) {}
  explicit TimeKeyframe(rt::EmptyTag) {}

  double time = 0;

  void set(const rt::Ref<lerps::Keyframe>& k) override;
  // The target must be the game's application object.
  void setFromObject(const rt::Ref<platform::display::DisplayObject>& obj) override;
  rt::Ref<lerps::Keyframe> interp(const rt::Ref<rt::Object>& interpolator, const rt::Ref<lerps::Keyframe>& k,
                                  double t) override;
  void apply(const rt::Ref<platform::display::DisplayObject>& obj) override;
};

}  // namespace mining
