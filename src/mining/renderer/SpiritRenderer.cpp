/*
 * Plays a tile animation that is visible only with spirit sight and whose frames advance only
 * while it is visible. init sets the visibility and starts the watch, changes arrive through
 * updateHidden, and advanceFrame picks its base step by the current visibility.
 */
#include "mining/renderer/SpiritRenderer.hpp"

namespace mining::renderer {

SpiritRenderer::SpiritRenderer(const rt::Ref<rt::Object>& tile, const rt::String& name, double speed, bool loop,
                               const rt::Ref<rt::Function>& onComplete, double anchorX, double anchorY)
    : PlayAnimation(tile, name, speed, loop, onComplete, anchorX, anchorY) {}

bool SpiritRenderer::set_visible(bool value) {
  return PlayAnimation::set_visible(value && SpiritSight::seen());
}

// Requesting true leaves the decision to the sight test in set_visible. An earlier request to hide
// is not remembered, so the next sight change can show the sprite again.
void SpiritRenderer::updateHidden(const rt::Dynamic&) { set_visible(true); }

void SpiritRenderer::init(const rt::Ref<rt::Event>& e) {
  // Runs before the base init, so the sprite already has its right visibility when the base sets
  // it up.
  updateHidden();
  PlayAnimation::init(e);
  sight_.watch(rt::self(this, &SpiritRenderer::updateHidden));
}

void SpiritRenderer::destroy(const rt::Ref<rt::Event>& e) {
  PlayAnimation::destroy(e);
  sight_.unwatch();
}

void SpiritRenderer::advanceFrame(double delta) {
  // Hidden, the frames stay where they are; the keyframe tracks go on.
  if (get_visible())
    PlayAnimation::advanceFrame(delta);
  else
    lerps::LerpSpriteBase::advanceFrame(delta);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::SpiritRenderer, "com.tamsinvoll.mining.renderer.SpiritRenderer",
            tiles::render::PlayAnimation)
void mining::renderer::SpiritRenderer::__reflect(rt::ClassBuilder<SpiritRenderer>& b) {
  using T = SpiritRenderer;
  b.ctor<rt::Ref<rt::Object>, rt::String, double, bool, rt::Ref<rt::Function>, double, double>(rt::opt(0.0),
                                                                                               rt::opt(0.0))
      .method("updateHidden", &T::updateHidden, rt::opt(rt::Dynamic()));
}
