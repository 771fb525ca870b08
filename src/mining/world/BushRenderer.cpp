#include "mining/world/BushRenderer.hpp"

#include "mining/world/Bush.hpp"

namespace mining::world::_Bush {

namespace {

constexpr double kSpeed = 15;

}  // namespace

BushRenderer::BushRenderer(const rt::Ref<Bush>& b)
    // Built without a tile so that the first animation goes through this
    // class's setAnimation (the base's constructor would call its own).
    : PlayAnimation(nullptr, rt::String(), kSpeed, false, nullptr), bush_(b) {
  rt::Ref<BushInfo> def = b ? b->getInfo() : nullptr;
  if (!def) return;
  tile = def->tile;
  growAnim_ = def->growAnim();
  if (tile) playAnimation(growAnim_, false, nullptr);
  setFrame(b->growth);
}

rt::Ref<Bush> BushRenderer::get_bush() const { return bush_.lock(); }
void BushRenderer::set_bush(const rt::Ref<Bush>& b) { bush_ = b; }

void BushRenderer::setAnimation(const rt::String& name, double, double) {
  PlayAnimation::setAnimation(name, -0.5, -1);
}

void BushRenderer::advanceFrame(double delta) {
  rt::Ref<Bush> b = bush_.lock();
  rt::Ref<BushInfo> def = b ? b->getInfo() : nullptr;
  const rt::String& grow = def ? def->growAnim() : growAnim_;
  if (animation != grow) {
    PlayAnimation::advanceFrame(delta);
    return;
  }
  // The grow animation shows the growth the bush sets; only keyframes run.
  lerps::LerpSpriteBase::advanceFrame(delta);
}

}  // namespace mining::world::_Bush

RT_REGISTER(mining::world::_Bush::BushRenderer, "com.tamsinvoll.mining.world._Bush.BushRenderer",
            tiles::render::PlayAnimation)
void mining::world::_Bush::BushRenderer::__reflect(rt::ClassBuilder<BushRenderer>& b) {
  using R = BushRenderer;
  b.ctor<rt::Ref<Bush>>()
      .property("bush", &R::get_bush, &R::set_bush)
      .method("setAnimation", &R::setAnimation, rt::opt(0), rt::opt(0))
      .method("advanceFrame", &R::advanceFrame);
}
