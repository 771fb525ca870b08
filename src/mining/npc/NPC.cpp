#include "mining/npc/NPC.hpp"

#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

bool NPC::NOTIFY_AWAY = false;

NPC::NPC(rt::Ref<world::ObjectInfo> i, double px, double py)
    : world::Object(i, static_cast<int32_t>(px), static_cast<int32_t>(py)),
      talking(rt::make<orvex::common::mutables::Mutable>()) {}

bool NPC::canEnterTile(const rt::Ref<rt::Object>& a, int32_t tx, int32_t ty) {
  rt::Ref<world::Area> area = rt::as<world::Area>(a);
  if (!area) return false;
  const int32_t flags = area->getTileId(tx, ty, world::Area::FLAG_LAYER) + 1;
  return (flags & world::Area::FLAG_BLOCK_NPC) == 0;
}

void NPC::endTalk() {
  if (talking) talking->set(rt::Dynamic());
}

int32_t NPC::getLayer() { return world::ObjectLayer::NPC_LAYER; }

bool NPC::isBlocking(const rt::Ref<world::ObjectInfo>&) { return false; }

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPC, "com.tamsinvoll.mining.npc.NPC", mining::world::Object)
void mining::npc::NPC::__reflect(rt::ClassBuilder<NPC>& b) {
  using C = NPC;
  b.field("talking", &C::talking)
      .method("canEnterTile", &C::canEnterTile)
      .method("endTalk", &C::endTalk)
      .staticField("NOTIFY_AWAY", &C::NOTIFY_AWAY);
}
