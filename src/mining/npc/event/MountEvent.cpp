/*
 * Runs an XML action when the definition id of the player's present vehicle equals the watched
 * one. The player's mount event and an optional first test in the constructor both lead to mount,
 * which reads the vehicle from the player and not from the event.
 */
#include "mining/npc/event/MountEvent.hpp"

#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::npc::event {

// The text "null" becomes a null string, the same value mount uses for a player without a vehicle,
// so a plain comparison covers riding none.
MountEvent::MountEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::String vehicle,
                       rt::Ref<rt::DynStringMap> vars)
    : XmlEvent(std::move(xml), std::move(player), std::move(vars)),
      vehicle(vehicle == rt::String("null") ? rt::String() : std::move(vehicle)) {
  if (!listening()) return;
  mounted_ = rt::Subscription(this->player, Player::MOUNT, rt::bind(this, &MountEvent::mount));
  if (this->xml->get(rt::String("autorun")) != rt::String("false")) mount(nullptr);
}

void MountEvent::mount(const rt::Ref<rt::Event>&) {
  const rt::String riding = player && player->vehicle ? player->vehicle->infoId() : rt::String();
  if (riding == vehicle) execute();
}

void MountEvent::kill() {
  mounted_.clear();
  XmlEvent::kill();
}

}  // namespace mining::npc::event

RT_REGISTER(mining::npc::event::MountEvent, "com.tamsinvoll.mining.npc.event.MountEvent",
            mining::npc::event::XmlEvent)
void mining::npc::event::MountEvent::__reflect(rt::ClassBuilder<MountEvent>& b) {
  using E = MountEvent;
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<Player>, rt::String, rt::Ref<rt::DynStringMap>>()
      .field("vehicle", &E::vehicle)
      .method("mount", &E::mount)
      .method("kill", &E::kill);
}
