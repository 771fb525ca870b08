#include "mining/network/event/AttemptCatch.hpp"

#include <algorithm>

#include "mining/enemy/Enemy.hpp"
#include "mining/world/TrapObject.hpp"

namespace mining::network::event {

AttemptCatch::AttemptCatch(rt::Ref<world::Object> trap, rt::Ref<world::Object> enemy, int32_t ct)
    : ObjectNetworkEvent(std::move(trap)), enemy(std::move(enemy)), ct(ct) {
  if (this->enemy && this->enemy->__id >= 0) enemy_id = this->enemy->__id & 0xFFFFFF;
}

bool AttemptCatch::isValid() { return rt::as<world::TrapObject>(object) != nullptr && rt::as<enemy::Enemy>(enemy); }

void AttemptCatch::execute(IConnection* connection) {
  auto trap = rt::as<world::TrapObject>(object);
  auto caught = rt::as<enemy::Enemy>(enemy);
  if (trap && caught) trap->__attemptCatch(caught, ct);
}

void AttemptCatch::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeUInt24(enemy_id);
  // Rolls are 0 to 7; the byte keeps anything else inside its range.
  out->writeInt8(std::clamp(ct, -128, 127));
}

void AttemptCatch::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  enemy_id = in->readUInt24();
  auto found = enemy_id == world::Object::NO_ID ? nullptr : world::Object::getById(enemy_id);
  enemy = rt::as<enemy::Enemy>(found) ? found : nullptr;
  ct = in->readInt8();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::AttemptCatch, "com.tamsinvoll.mining.network.event.AttemptCatch",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::AttemptCatch::__reflect(rt::ClassBuilder<AttemptCatch>& b) {
  using E = AttemptCatch;
  b.ctor<>().field("enemy", &E::enemy).field("ct", &E::ct).field("enemy_id", &E::enemy_id);
}
