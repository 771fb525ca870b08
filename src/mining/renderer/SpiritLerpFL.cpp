#include "mining/renderer/SpiritLerpFL.hpp"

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

bool SpiritLerpFL::set_visible(bool value) {
  rt::Ref<orvex::common::mutables::Mutable> v = viewHidden();
  return LerpSpriteFL::set_visible(value && v && v->get().toBool());
}

void SpiritLerpFL::updateHidden(const rt::Dynamic&) { set_visible(true); }

void SpiritLerpFL::init(const rt::Ref<rt::Event>& e) {
  updateHidden();
  LerpSpriteFL::init(e);
  if (!listener_) listener_ = rt::self(this, &SpiritLerpFL::updateHidden);
  if (rt::Ref<rt::Object> old = watched_.lock())
    rt::as<orvex::common::mutables::Mutable>(old)->removeEventListener(rt::Atom("updated"), listener_);
  rt::Ref<orvex::common::mutables::Mutable> v = viewHidden();
  watched_ = v;
  if (v) v->addEventListener(rt::Atom("updated"), listener_);
}

void SpiritLerpFL::destroy(const rt::Ref<rt::Event>& e) {
  LerpSpriteFL::destroy(e);
  if (rt::Ref<rt::Object> old = watched_.lock())
    rt::as<orvex::common::mutables::Mutable>(old)->removeEventListener(rt::Atom("updated"), listener_);
  watched_ = nullptr;
}

void SpiritLerpFL::advanceFrame(double delta) { LerpSpriteFL::advanceFrame(delta); }

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::SpiritLerpFL, "com.tamsinvoll.mining.renderer.SpiritLerpFL", lerps::LerpSpriteFL)
void mining::renderer::SpiritLerpFL::__reflect(rt::ClassBuilder<SpiritLerpFL>& b) {
  b.ctor<>().method("updateHidden", &SpiritLerpFL::updateHidden, rt::opt(rt::Dynamic()));
}
