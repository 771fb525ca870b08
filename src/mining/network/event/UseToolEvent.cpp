#include "mining/network/event/UseToolEvent.hpp"

#include "mining/Player.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"

namespace mining::network::event {

UseToolEvent::UseToolEvent(const rt::Ref<Player>& p, const rt::Ref<item::ItemInfo>& i, const rt::Ref<rt::Object>& proj,
                           const rt::Ref<item::ItemMutable>& it, const rt::String& s)
    : player(p), info(i), projectile(proj), item(it), slot(s) {}

rt::Ref<Player> UseToolEvent::get_player() const { return player.lock(); }

void UseToolEvent::fire() {
  rt::Ref<Player> p = player.lock();
  auto sprite = p ? rt::as<renderer::RemotePlayerRenderer>(p->renderer) : nullptr;
  if (!sprite) return;
  sprite->useTool(info, projectile, item, slot);
  rt::String loop;
  if (info && info->xml) {
    if (slot.view() == "pickaxe" && info->xml->exists(rt::String("mineLoop")))
      loop = info->xml->get(rt::String("mineLoop"));
    else if (info->xml->exists(rt::String("loop")))
      loop = info->xml->get(rt::String("loop"));
  }
  sprite->setLoopSfx(loop, true);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UseToolEvent, "com.tamsinvoll.mining.network.event.UseToolEvent", rt::Object)
void mining::network::event::UseToolEvent::__reflect(rt::ClassBuilder<UseToolEvent>& b) {
  using E = UseToolEvent;
  b.ctor<>()
      .property("player", &E::get_player, nullptr)
      .field("info", &E::info)
      .field("projectile", &E::projectile)
      .field("item", &E::item)
      .field("slot", &E::slot)
      .method("fire", &E::fire);
}
