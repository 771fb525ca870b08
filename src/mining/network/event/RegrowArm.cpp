/*
 * Replays the regrowth of a cut arm piece, with nothing to carry beyond the object itself.
 */
#include "mining/network/event/RegrowArm.hpp"

#include "mining/enemy/Arm.hpp"
#include "mining/enemy/Enemy.hpp"

namespace mining::network::event {

bool RegrowArm::isValid() {
  // Looks no further than the direct parent, so a plain object two levels below an enemy is
  // invalid unless its own parent is an enemy too.
  return object && (rt::as<enemy::Enemy>(object) || rt::as<enemy::Enemy>(object->parent));
}

void RegrowArm::execute(IConnection*) { enemy::Arm::regrowArm(object); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RegrowArm, "com.tamsinvoll.mining.network.event.RegrowArm",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::RegrowArm::__reflect(rt::ClassBuilder<RegrowArm>& b) {
  b.ctor<>().staticValue("CODE", RegrowArm::CODE);
}
