/*
 * Reads the running player's `viewHidden` value and keeps at most one listener on its "updated"
 * event. watch() and unwatch() share the stored listener and a weak link to the value, so a
 * removal reaches the object the listener was added to.
 */
#include "mining/renderer/SpiritSight.hpp"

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

bool SpiritSight::seen() {
  rt::Ref<orvex::common::mutables::Mutable> v = viewHidden();
  return v && v->get().toBool();
}

void SpiritSight::watch(const rt::Ref<rt::Function>& listener) {
  // Has to come before listener_ is replaced, since the removal passes the old function.
  unwatch();
  listener_ = listener;
  rt::Ref<orvex::common::mutables::Mutable> v = viewHidden();
  watched_ = v;
  if (v) v->addEventListener(rt::Atom("updated"), listener_);
}

void SpiritSight::unwatch() {
  if (rt::Ref<rt::Object> old = watched_.lock())
    rt::as<orvex::common::mutables::Mutable>(old)->removeEventListener(rt::Atom("updated"), listener_);
  watched_ = nullptr;
}

}  // namespace mining::renderer
