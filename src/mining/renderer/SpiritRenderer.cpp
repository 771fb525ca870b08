#include "mining/renderer/SpiritRenderer.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "orvex/common/mutable/Mutable.hpp"

namespace mining::renderer {

namespace {
// The local player's `viewHidden`, or null outside a running game.
rt::Ref<orvex::common::mutables::Mutable> viewHidden() {
  rt::Ref<Main> main = Main::running();
  rt::Ref<Player> p = main ? rt::as<Player>(main->player) : nullptr;
  return p ? p->viewHidden : nullptr;
}
}  // namespace

SpiritRenderer::SpiritRenderer(const rt::Ref<rt::Object>& tile, const rt::String& name, double speed, bool loop,
                               const rt::Ref<rt::Function>& onComplete, double anchorX, double anchorY)
    : PlayAnimation(tile, name, speed, loop, onComplete, anchorX, anchorY) {}

bool SpiritRenderer::set_visible(bool value) {
  rt::Ref<orvex::common::mutables::Mutable> v = viewHidden();
  return PlayAnimation::set_visible(value && v && v->get().toBool());
}

void SpiritRenderer::updateHidden(const rt::Dynamic&) { set_visible(true); }

void SpiritRenderer::init(const rt::Ref<rt::Event>& e) {
  updateHidden();
  PlayAnimation::init(e);
  if (!listener_) listener_ = rt::self(this, &SpiritRenderer::updateHidden);
  if (rt::Ref<rt::Object> old = watched_.lock())
    rt::as<orvex::common::mutables::Mutable>(old)->removeEventListener(rt::Atom("updated"), listener_);
  rt::Ref<orvex::common::mutables::Mutable> v = viewHidden();
  watched_ = v;
  if (v) v->addEventListener(rt::Atom("updated"), listener_);
}

void SpiritRenderer::destroy(const rt::Ref<rt::Event>& e) {
  PlayAnimation::destroy(e);
  if (rt::Ref<rt::Object> old = watched_.lock())
    rt::as<orvex::common::mutables::Mutable>(old)->removeEventListener(rt::Atom("updated"), listener_);
  watched_ = nullptr;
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
