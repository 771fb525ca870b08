/*
 * Ties a keyframe sprite's visibility to the spirit sight: set_visible combines the requested
 * value with SpiritSight::seen(), and updateHidden requests true, so the sight alone decides. init
 * applies the state before the base joins, then watches for changes until destroy ends the watch.
 */
#include "mining/renderer/SpiritLerpFL.hpp"

namespace mining::renderer {

bool SpiritLerpFL::set_visible(bool value) {
  return LerpSpriteFL::set_visible(value && SpiritSight::seen());
}

void SpiritLerpFL::updateHidden(const rt::Dynamic&) { set_visible(true); }

void SpiritLerpFL::init(const rt::Ref<rt::Event>& e) {
  updateHidden();
  LerpSpriteFL::init(e);
  sight_.watch(rt::self(this, &SpiritLerpFL::updateHidden));
}

void SpiritLerpFL::destroy(const rt::Ref<rt::Event>& e) {
  LerpSpriteFL::destroy(e);
  sight_.unwatch();
}

void SpiritLerpFL::advanceFrame(double delta) { LerpSpriteFL::advanceFrame(delta); }

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::SpiritLerpFL, "com.tamsinvoll.mining.renderer.SpiritLerpFL", lerps::LerpSpriteFL)
void mining::renderer::SpiritLerpFL::__reflect(rt::ClassBuilder<SpiritLerpFL>& b) {
  b.ctor<>().method("updateHidden", &SpiritLerpFL::updateHidden, rt::opt(rt::Dynamic()));
}
