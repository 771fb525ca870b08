/*
 * Covers the screen with a black rectangle, runs a completion callback behind it and uncovers the
 * screen again. The constructor starts the first alpha track, whose end calls fade(); that calls
 * runComplete() and starts the second track, whose end is remove(). onEmptySelect() takes the
 * short way through the same runComplete().
 */
#include "orvexfl/transition/FadeOut.hpp"

#include <exception>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/ApplicationLink.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace orvexfl::transition {

FadeOut::FadeOut(const rt::Ref<rt::Function>& func, int32_t time) {
  this->func = func;
  rt::Ref<platform::display::Graphics> g = get_graphics();
  g->beginFill(0, 1);
  g->drawRect(0, 0, lerps::ApplicationLink::width(), lerps::ApplicationLink::height());
  g->endFill();
  set_alpha(0);
  // The fade owns the track that holds this callback.
  FadeOut* self = this;
  lerp(rt::make<lerps::AlphaKeyframe>(1), time, rt::nativeFunction([self, time](rt::Args) {
         self->fade(time);
         return rt::Dynamic();
       }, 0));
  __is_action_key = TouchAdapter::__is_action_key;
  add();
}

void FadeOut::fade(int32_t time) {
  // A fade that was already removed must not run its callback or add itself again.
  if (!parentRaw()) return;
  // The callback may drop the last outside reference, and the fade is still used after it.
  rt::Ref<FadeOut> hold(this);
  // A callback that throws does not leave the screen black: the fade goes
  // back all the same, and the error passes on afterwards.
  std::exception_ptr error;
  try {
    runComplete();
  } catch (...) {
    error = std::current_exception();
  }
  // Tested after the callback, which may have emptied the layer.
  if (!stageRaw()) add();
  lerp(rt::make<lerps::AlphaKeyframe>(0), time, rt::self(this, &Transition::remove));
  if (error) std::rethrow_exception(error);
}

void FadeOut::runComplete() { runOnce(func, __is_action_key); }

void FadeOut::onEmptySelect() {
  completeThenClose([this] { runComplete(); });
}

}  // namespace orvexfl::transition

RT_REGISTER(orvexfl::transition::FadeOut, "com.tamsinvoll.orvexfl.transition.FadeOut", orvexfl::transition::Transition)
void orvexfl::transition::FadeOut::__reflect(rt::ClassBuilder<FadeOut>& b) {
  using F = FadeOut;
  b.ctor<rt::Ref<rt::Function>, int32_t>()
      .field("func", &F::func)
      .field("__is_action_key", &F::__is_action_key)
      .method("fade", &F::fade)
      .method("runComplete", &F::runComplete)
      .method("onEmptySelect", &F::onEmptySelect);
}
