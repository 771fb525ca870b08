/*
 * Casts the event's object to a bush twice, once to check it and once to act, so execute does
 * nothing for an object of another kind.
 */
#include "mining/network/event/HarvestBush.hpp"

#include "mining/world/Bush.hpp"

namespace mining::network::event {

bool HarvestBush::isValid() { return rt::as<world::Bush>(object) != nullptr; }

void HarvestBush::execute(IConnection* /*connection*/) {
  auto bush = rt::as<world::Bush>(object);
  if (!bush) return;
  // Growth is zeroed first, so doHarvest runs on a bush already cut.
  bush->setGrowth(0);
  bush->doHarvest();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::HarvestBush, "com.tamsinvoll.mining.network.event.HarvestBush",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::HarvestBush::__reflect(rt::ClassBuilder<HarvestBush>& b) {
  b.ctor<rt::Ref<mining::world::Object>>().staticValue("CODE", HarvestBush::CODE);
}
