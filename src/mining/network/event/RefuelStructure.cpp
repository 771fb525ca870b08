/*
 * Replays a change of fuel on another game's copy of a structure. The base class writes and reads
 * the structure first, and the change follows it, so both overrides must call the base before
 * touching fuel.
 */
#include "mining/network/event/RefuelStructure.hpp"

#include "mining/structure/Fuelable.hpp"

namespace mining::network::event {

RefuelStructure::RefuelStructure(rt::Ref<structure::Fuelable> s, int32_t fuel)
    : StructureNetworkEvent(std::move(s)), fuel(fuel) {}

// The cast is needed because the base class field can hold a structure that burns no fuel.
bool RefuelStructure::isValid() { return fuel != 0 && rt::as<structure::Fuelable>(structure) != nullptr; }

void RefuelStructure::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  out->writeInt24(fuel);
}

void RefuelStructure::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  fuel = in->readInt24();
}

void RefuelStructure::execute(IConnection*) {
  auto f = rt::as<structure::Fuelable>(structure);
  if (!f) return;
  // The sign picks the call and the amount passed on is positive: 40 becomes addFuel(40), -30
  // becomes useFuel(30). isValid turns down 0, which would land in the second branch.
  if (fuel > 0)
    f->addFuel(fuel);
  else
    f->useFuel(-fuel);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RefuelStructure, "com.tamsinvoll.mining.network.event.RefuelStructure",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::RefuelStructure::__reflect(rt::ClassBuilder<RefuelStructure>& b) {
  using E = RefuelStructure;
  b.ctor<rt::Ref<mining::structure::Fuelable>, int32_t>().field("fuel", &E::fuel).staticValue("CODE", E::CODE);
}
