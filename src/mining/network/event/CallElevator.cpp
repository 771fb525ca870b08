/*
 * Sends the car's new offset behind the structure id and replays it through callElevator. Both
 * write and read let the base class handle the id first, so the offset is found right after it.
 */
#include "mining/network/event/CallElevator.hpp"

#include "mining/structure/Elevator.hpp"

namespace mining::network::event {

CallElevator::CallElevator(rt::Ref<structure::Elevator> elevator, int32_t y)
    : StructureNetworkEvent(std::move(elevator)), y(y) {}

// The header carries just an id and no class, so the structure it resolves to must be checked to
// be an elevator.
bool CallElevator::isValid() { return rt::as<structure::Elevator>(structure) != nullptr; }

void CallElevator::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  out->writeUInt24(y);
}

void CallElevator::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  y = in->readUInt24();
}

void CallElevator::execute(IConnection*) {
  // The cast is tested again, so a structure of another class is ignored even if isValid was not
  // asked.
  if (auto elevator = rt::as<structure::Elevator>(structure)) elevator->callElevator(y);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::CallElevator, "com.tamsinvoll.mining.network.event.CallElevator",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::CallElevator::__reflect(rt::ClassBuilder<CallElevator>& b) {
  using E = CallElevator;
  b.ctor<rt::Ref<mining::structure::Elevator>, int32_t>().field("y", &E::y).staticValue("CODE", E::CODE);
}
