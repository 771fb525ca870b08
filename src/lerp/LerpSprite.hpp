#pragma once
// The keyframe sprite that steps itself: while on the stage it listens to
// the stage's "enterFrame" (priority PriorityManager.priority + 1, read when
// it joins, so after the frame hub at 1000) and steps its tracks by
// frameSpeed * OrvexFL.frameTime, the hub's scaled delta of the frame. It
// keeps animating while the hub pauses the world; it stands still when the
// time scale is 0, when frameSpeed is 0 or less, and while its `myPriority`
// is below the static `priority` (raising the static freezes every
// LerpSprite that joined the stage before).
//
// init first runs the virtual destroy (so a sprite that joins again never
// registers twice), then copies `priority` into `myPriority` and registers;
// destroy unregisters. Windows, buttons, tooltips and most of the interface
// derive from it. A modal transition never steps it (canAdvanceModal false).
//
// A plain LerpSprite (not a subclass) rests while it has no tracks: it stays
// registered, in its place among the stage's listeners, but its listener
// returns at once until the next lerp.

#include "lerp/LerpSpriteBase.hpp"

namespace lerps {

class LerpSprite : public LerpSpriteBase {
 public:
  RT_CLASS(LerpSprite)

  LerpSprite() = default;

  int32_t myPriority = 0;
  static int32_t priority;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  virtual void handle_frame(const rt::Ref<rt::Event>& event);
  bool canAdvanceModal() override;

  // True while the stage listener passes the sprite by (see above).
  bool resting() const noexcept { return resting_; }

 protected:
  void tracksStarted() override;

 private:
  void restIfIdle();
  bool resting_ = false;
};

}  // namespace lerps
