/*
 * Counts a wait down by each frame's delta and then makes one call. The constructor registers with
 * either the frame hub or the stage, and both routes end in enter_frame, which does the counting
 * and the firing. Firing goes through destroy, the same path a caller uses to cancel.
 */
#include "orvexfl/InvokeLater.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"

namespace orvexfl {

InvokeLater::InvokeLater(rt::Ref<rt::Function> onComplete, double frames, bool paused)
    : onComplete(std::move(onComplete)), frames(frames), paused(paused) {
  if (!paused) {
    OrvexFL::addEnterFrame(static_cast<EnterFrameHandler*>(this));
  } else {
    // The stage holds this binding (and so the object) until destroy.
    platform::Lib::current()->get_stage()->addEventListener(rt::Event::ENTER_FRAME,
                                                            rt::bind(this, &InvokeLater::handle_frame), false,
                                                            PriorityManager::priority + 1);
  }
}

void InvokeLater::enter_frame(double delta) {
  if (!paused && WindowCount::window_ct != 0) return;
  // The test comes before the subtraction, so the call that uses up the wait never fires itself.
  // With frames = 1.5 and a delta of 1, two calls leave 0.5 and then -0.5, and the third fires.
  if (frames > 0) {
    frames -= delta;
    return;
  }
  rt::Ref<InvokeLater> keep(this);  // unregistering may drop the last other holder
  destroy();
  if (onRemoved) (*onRemoved)(rt::Dynamic(this));
  rt::callFunction(rt::Dynamic(onComplete.get()), rt::Args());
}

void InvokeLater::handle_frame(const rt::Ref<rt::Event>&) { enter_frame(OrvexFL::frameTime); }

void InvokeLater::destroy() {
  rt::Ref<InvokeLater> keep(this);
  // Both registrations are dropped whatever `paused` says, because the field is public and may
  // have changed since the constructor read it.
  OrvexFL::removeEnterFrame(static_cast<EnterFrameHandler*>(this));
  platform::Lib::current()->get_stage()->removeEventListener(rt::Event::ENTER_FRAME,
                                                             rt::bind(this, &InvokeLater::handle_frame));
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::InvokeLater, "com.tamsinvoll.orvexfl.InvokeLater", rt::Object)
void orvexfl::InvokeLater::__reflect(rt::ClassBuilder<InvokeLater>& b) {
  b.ctor<rt::Ref<rt::Function>, double, bool>()
      .implements(EnterFrameHandler::__staticClass())
      .field("onComplete", &InvokeLater::onComplete)
      .field("frames", &InvokeLater::frames)
      .field("onRemoved", &InvokeLater::onRemoved)
      .field("paused", &InvokeLater::paused)
      .method("destroy", &InvokeLater::destroy)
      .method("enter_frame", &InvokeLater::enter_frame)
      .method("handle_frame", &InvokeLater::handle_frame);
}
