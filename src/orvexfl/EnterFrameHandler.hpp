#pragma once
// The listener face of the frame hub (OrvexFL): one operation, called once
// per frame that the world is not paused, with the frame's delta in time
// units (1.0 is one frame of a nominal 50 per second) already multiplied by
// the hub's time scale.
//
// An interface, not an object: a class implements it next to its Object base
// (`class Area : public rt::Object, public orvexfl::EnterFrameHandler`) and
// also reflects `enter_frame` itself. The interface's class record
// ("com.tamsinvoll.orvexfl.EnterFrameHandler") is what such classes name in
// `.implements(...)` so that `Std.is` answers for it.
//
// Resting: a listener whose enter_frame would do nothing at all (a keyframe
// sprite with no running animation) may say so with setFrameResting(true);
// the hub then passes it by without calling or holding it, until the
// listener clears the flag because it has work again. Its registration, and
// so its place in the call order, stays all the while: woken during a walk
// before the walk reaches it, it steps in that same frame, as it would have
// had it never rested. Only a listener that can tell exactly when its frame
// turns into a no-op may rest; all others never set the flag.

#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class EnterFrameHandler {
 public:
  virtual ~EnterFrameHandler() = default;

  virtual void enter_frame(double delta) = 0;

  // Whether the hub passes this listener by (see above).
  bool frameResting() const noexcept { return frameResting_; }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<EnterFrameHandler>& b);

 protected:
  void setFrameResting(bool resting) noexcept { frameResting_ = resting; }

 private:
  bool frameResting_ = false;
};

}  // namespace orvexfl
