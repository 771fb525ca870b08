// The NPC's saved record: the appearance seed (the 16-bit health of every
// object record), then the carried goods from save version 32 on.
#include "mining/item/Inventory.hpp"
#include "mining/npc/NPC.hpp"

namespace mining::npc {

void NPC::write(const rt::Ref<rt::io::Output>& out) {
  world::Object::write(out);
  inventory->write(out);
}

void NPC::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  world::Object::read(in, version);
  if (version > 31) inventory->read(in, version);
}

}  // namespace mining::npc
