/*
 * Repeats an NPC's forced walk on another game from the same starting point. The constructor
 * records the current position and the node's tile, `write` and `read` carry both, and `execute`
 * cancels, places and then walks the NPC, in that order.
 */
#include "mining/network/event/NpcForceMoveTo.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

namespace mining::network::event {

NpcForceMoveTo::NpcForceMoveTo(rt::Ref<world::Object> object, rt::Ref<orvex::common::Node> node)
    : ObjectNetworkEvent(std::move(object)) {
  if (!node) rt::throwString(rt::kNullObjectReference);
  // `this->` is needed: the parameter of the same name hides the member and was already moved into
  // the base.
  fromX = this->object->xPos;
  fromY = this->object->yTile;
  toX = node->x;
  toY = node->y;
}

bool NpcForceMoveTo::isValid() { return rt::as<npc::NPC>(object) != nullptr; }

void NpcForceMoveTo::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  writeHeader(out);
  // The start is in pixels and gets 32 bits; the target is in tiles and gets 16.
  out->writeInt32(fromX);
  out->writeInt32(fromY);
  out->writeInt16(toX);
  out->writeInt16(toY);
}

void NpcForceMoveTo::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  fromX = in->readInt32();
  fromY = in->readInt32();
  toX = in->readInt16();
  toY = in->readInt16();
}

void NpcForceMoveTo::execute(IConnection*) {
  rt::Ref<npc::NPC> n = rt::as<npc::NPC>(object);
  if (!n) return;
  n->onCancel();
  n->setPosition(fromX, fromY);
  // Comes after the placing, so an NPC that talks with a player is still put at the start position
  // and only the walk is left out.
  if (n->talking && rt::as<Player>(n->talking->player())) return;
  rt::Ref<npc::NPCRenderer> r = rt::as<npc::NPCRenderer>(n->renderer);
  if (!r) return;
  // The job's own forced move: the next idle step while the world runs,
  // else the step that counts open windows.
  rt::Ref<rt::Function> done;
  if (Main::isPaused())
    done = rt::fn([weak = rt::WeakRef<npc::NPCRenderer>(r)]() {
      // The renderer is held weakly, so a pending walk does not keep it alive; if it is gone when
      // the walk ends, nothing happens.
      if (rt::Ref<npc::NPCRenderer> x = weak.lock()) x->playIdle();
    });
  else
    done = rt::self(r.get(), &npc::NPCRenderer::playIdlePaused);
  // Tiles become pixels here: with a size of 16, tile (10, 4) is pixel (160, 64).
  r->moveTo(toX * tiles::Tile::SIZE, toY * tiles::Tile::SIZE, done);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::NpcForceMoveTo, "com.tamsinvoll.mining.network.event.NpcForceMoveTo",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::NpcForceMoveTo::__reflect(rt::ClassBuilder<NpcForceMoveTo>& b) {
  using E = mining::network::event::NpcForceMoveTo;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<orvex::common::Node>>()
      .field("fromX", &E::fromX)
      .field("fromY", &E::fromY)
      .field("toX", &E::toX)
      .field("toY", &E::toY)
      .staticValue("CODE", E::CODE);
}
