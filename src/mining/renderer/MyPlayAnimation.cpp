/*
 * Plays tile animations on one of two clocks, chosen by runPaused. Without it, init() and
 * destroy() leave the stepping to PlayAnimation; with it, init() skips the base version and puts
 * handle_frame() on the stage, which feeds the hub's frame time to enter_frame(). runPaused must
 * keep its value between init() and destroy(), because destroy() takes the stage listener off only
 * when it is set.
 */
#include "mining/renderer/MyPlayAnimation.hpp"

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "platform/Lib.hpp"

namespace mining::renderer::_Animation {

MyPlayAnimation::MyPlayAnimation(const rt::Ref<rt::Object>& tile, const rt::String& animation, double fps,
                                 bool runPaused, double offsetX, double offsetY)
    : PlayAnimation(tile, animation, fps, false, nullptr, offsetX, offsetY),
      offsetX(offsetX),
      offsetY(offsetY),
      runPaused(runPaused) {}

void MyPlayAnimation::play(const rt::String& name, bool l, const rt::Ref<rt::Function>& callback) {
  setFrame(0);
  // The offsets go in again with each new animation, so this class keeps its own copies.
  setAnimation(name, offsetX, offsetY);
  loop = l;
  if (callback) {
    onComplete = rt::nativeFunction([callback](rt::Args) {
      _complete(callback);
      return rt::Dynamic();
    });
  } else {
    // Drops the callback of an earlier play, which would otherwise still be set when this
    // animation ends.
    onComplete = nullptr;
  }
}

void MyPlayAnimation::_complete(const rt::Ref<rt::Function>& callback) {
  if (callback) callback->call(rt::Args());
}

void MyPlayAnimation::init(const rt::Ref<rt::Event>& event) {
  if (!runPaused) {
    PlayAnimation::init(event);
    return;
  }
  // Undoes an earlier init, in the base class as well, before listening again.
  destroy(nullptr);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, rt::self(this, &MyPlayAnimation::handle_frame),
                                           false, orvexfl::PriorityManager::priority + 1);
}

void MyPlayAnimation::destroy(const rt::Ref<rt::Event>& event) {
  // The listener is not stored, so the removal relies on two rt::self values for the same object
  // and method comparing equal.
  if (runPaused)
    platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME,
                                                rt::self(this, &MyPlayAnimation::handle_frame));
  PlayAnimation::destroy(event);
}

void MyPlayAnimation::handle_frame(const rt::Ref<rt::Event>&) { enter_frame(orvexfl::OrvexFL::frameTime); }

}  // namespace mining::renderer::_Animation

RT_REGISTER(mining::renderer::_Animation::MyPlayAnimation, "com.tamsinvoll.mining.renderer._Animation.MyPlayAnimation",
            tiles::render::PlayAnimation)
void mining::renderer::_Animation::MyPlayAnimation::__reflect(rt::ClassBuilder<MyPlayAnimation>& b) {
  using M = MyPlayAnimation;
  b.ctor<rt::Ref<rt::Object>, rt::String, double, bool, double, double>(rt::opt(0.0), rt::opt(0.0))
      .field("offsetX", &M::offsetX)
      .field("offsetY", &M::offsetY)
      .field("runPaused", &M::runPaused)
      .method("play", &M::play)
      .staticMethod("_complete", &M::_complete)
      .method("init", &M::init)
      .method("destroy", &M::destroy)
      .method("handle_frame", &M::handle_frame);
}
