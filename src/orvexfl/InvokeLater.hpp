#pragma once
// A call made after a number of frame units. Normally it counts on the frame
// hub, so it stops while the world is paused or time is stopped, and it also
// waits while a modal window is open. In paused mode it counts on the stage's
// own "enterFrame" (priority PriorityManager.priority + 1) with the hub's
// latest scaled delta, running on through pauses and open windows.
//
// With a delta of 1 per frame, a call with frames = N (N >= 0) runs in the
// (N + 1)-th frame in which it is called; frames <= 0 runs in the first. One
// made during a hub walk is first called in the next frame. When the time is
// up it unregisters itself first, then tells `onRemoved` (if set) and then
// calls `onComplete`, so a callback may start a new InvokeLater freely.
// `destroy` before that cancels it: neither callback runs.
//
// While registered, the hub (or the stage listener) holds the object, so a
// caller need not keep it.

#include "orvexfl/EnterFrameHandler.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Object.hpp"

namespace orvexfl {

class InvokeLater : public rt::Object, public EnterFrameHandler {
 public:
  RT_CLASS(InvokeLater)

  InvokeLater(rt::Ref<rt::Function> onComplete, double frames, bool paused = false);
  explicit InvokeLater(rt::EmptyTag) {}

  // The call to make (must not be null when the time is up).
  rt::Ref<rt::Function> onComplete;
  // Frame units still to wait.
  double frames = 0;
  // Told (with this object) when the call leaves because it fired.
  rt::Ref<rt::Function> onRemoved;
  // Counts on the stage's frame event, through pauses.
  bool paused = false;

  void enter_frame(double delta) override;
  void handle_frame(const rt::Ref<rt::Event>& event);
  // Unregisters from both the hub and the stage; cancels a pending call.
  void destroy();
};

}  // namespace orvexfl
