#include "mining/network/event/UpdateDefense.hpp"

#include <algorithm>

#include "mining/world/AttackableObject.hpp"

namespace mining::network::event {

namespace {
int32_t toI16(int32_t v) { return std::clamp(v, -32768, 32767); }
}  // namespace

bool UpdateDefense::isValid() { return rt::as<world::AttackableObject>(object) != nullptr; }

void UpdateDefense::execute(IConnection* connection) {
  if (auto copy = rt::as<world::AttackableObject>(object)) copy->setVulnerable(front_defense, back_defense);
}

void UpdateDefense::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeInt16(toI16(front_defense));
  out->writeInt16(toI16(back_defense));
}

void UpdateDefense::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  front_defense = in->readInt16();
  back_defense = in->readInt16();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateDefense, "com.tamsinvoll.mining.network.event.UpdateDefense",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::UpdateDefense::__reflect(rt::ClassBuilder<UpdateDefense>& b) {
  using E = UpdateDefense;
  b.ctor<>().field("front_defense", &E::front_defense).field("back_defense", &E::back_defense);
}
