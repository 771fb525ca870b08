#include "mining/network/event/RegrowArm.hpp"

#include "mining/enemy/Arm.hpp"

namespace mining::network::event {

void RegrowArm::execute(IConnection* connection) { enemy::Arm::regrowArm(object); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RegrowArm, "com.tamsinvoll.mining.network.event.RegrowArm",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::RegrowArm::__reflect(rt::ClassBuilder<RegrowArm>& b) { b.ctor<>(); }
