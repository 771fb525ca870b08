/*
 * Plays a chosen animation and calls back at the end of the run. The constructor or playAnimation
 * sets animation, loop and callback; advanceFrame then moves the frame through the base class's
 * setFrame and reads a false result as the end.
 */
#include "tiles/render/PlayAnimation.hpp"

#include "orvexfl/OrvexFL.hpp"

namespace tiles::render {

PlayAnimation::PlayAnimation(const rt::Ref<rt::Object>& tile, const rt::String& name, double speed, bool loop,
                             const rt::Ref<rt::Function>& onComplete, double anchorX, double anchorY)
    : TileAnimationRenderer(tile, speed, true) {
  if (tile) playAnimation(name ? name : rt::String("single"), loop, onComplete, anchorX, anchorY);
}

// For the name already shown setAnimation does nothing, so the frame is not rewound; loop and
// callback are still replaced, and an earlier pending callback is dropped uncalled.
void PlayAnimation::playAnimation(const rt::String& name, bool l, const rt::Ref<rt::Function>& callback,
                                  double anchorX, double anchorY) {
  setAnimation(name, anchorX, anchorY);
  loop = l;
  onComplete = callback;
}

void PlayAnimation::complete() {
  if (!onComplete) return;
  rt::Ref<rt::Function> fn = onComplete;
  // Cleared before the call, so the callback can start a new run with its own onComplete, and a
  // removal inside it cannot call back again.
  onComplete = nullptr;
  rt::Ref<PlayAnimation> hold(this);
  rt::Dynamic self(hold);
  fn->call(rt::Args(&self, 1));
}

void PlayAnimation::advanceFrame(double step) {
  rt::Ref<PlayAnimation> hold(this);
  TileAnimationRenderer::advanceFrame(step);
  // A zero step leaves the position unchanged, which would read as the end below. With length 12,
  // a step of 1 from 11.5 settles on 12 and counts as movement; the next tick stays at 12 and
  // completes.
  if (step == 0) return;
  if (!setFrame(frame + step, loop)) complete();
}

void PlayAnimation::removeOnComplete(const rt::Ref<platform::display::DisplayObject>& player) {
  orvexfl::OrvexFL::remove(player);
}

const rt::Ref<rt::Function>& PlayAnimation::removeOnCompleteFunction() {
  static const rt::Ref<rt::Function> fn = rt::nativeFunction(
      [](rt::Args a) -> rt::Dynamic {
        removeOnComplete(rt::arg(a, 0).as<platform::display::DisplayObject>());
        return rt::Dynamic();
      },
      1);
  return fn;
}

}  // namespace tiles::render

RT_REGISTER(tiles::render::PlayAnimation, "com.tamsinvoll.tiles.render.PlayAnimation",
            tiles::render::TileAnimationRenderer)
void tiles::render::PlayAnimation::__reflect(rt::ClassBuilder<PlayAnimation>& b) {
  using P = PlayAnimation;
  b.ctor<rt::Ref<rt::Object>, rt::String, double, bool, rt::Ref<rt::Function>, double, double>()
      .field("loop", &P::loop)
      .field("onComplete", &P::onComplete)
      .method("playAnimation", &P::playAnimation, rt::opt(0), rt::opt(0))
      .method("advanceFrame", &P::advanceFrame)
      .staticMethod("removeOnComplete", &P::removeOnComplete);
}
