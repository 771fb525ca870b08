/*
 * Repeats a trap's catch attempt on the other games, naming trap and enemy by id. The constructor
 * copies the enemy's id, so write needs only the number; read goes the other way and looks the
 * enemy up. isValid must have passed before execute runs, because execute uses the cast trap
 * without a null test.
 */
#include "mining/network/event/AttemptCatch.hpp"

#include <algorithm>
#include <string>

#include "mining/enemy/Enemy.hpp"
#include "mining/world/TrapObject.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

AttemptCatch::AttemptCatch(rt::Ref<world::Object> trap, rt::Ref<world::Object> enemy, int32_t ct)
    : ObjectNetworkEvent(std::move(trap)), enemy(std::move(enemy)), ct(ct) {
  // `this->` matters here: the parameter of the same name hides the field and has already been
  // moved from.
  if (!this->enemy) rt::throwString(rt::kNullObjectReference);
  enemy_id = this->enemy->__id;
}

bool AttemptCatch::isValid() { return rt::as<world::TrapObject>(object) != nullptr && rt::as<enemy::Enemy>(enemy); }

void AttemptCatch::execute(IConnection*) {
  rt::as<world::TrapObject>(object)->__attemptCatch(rt::as<enemy::Enemy>(enemy), ct);
}

void AttemptCatch::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  // The mask keeps the value within 24 bits; the default id -1 would go out as 0xFFFFFF.
  out->writeUInt24(enemy_id & 0xFFFFFF);
  // Results are small; one past the signed byte is sent as the nearest it
  // holds, with a log line, rather than losing the trap's reaction.
  const int32_t written = std::clamp(ct, -128, 127);
  // A `ct` of 200 is sent as 127 and -300 as -128; only such changed values are logged.
  if (written != ct)
    RT_TRACE(rt::Dynamic(rt::String("AttemptCatch: ct " + std::to_string(ct) + " is outside -128..127, sent as " +
                                    std::to_string(written))));
  out->writeInt8(written);
}

void AttemptCatch::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  enemy_id = in->readUInt24();
  rt::Ref<world::Object> found = world::Object::getById(enemy_id);
  // The id may belong to a live object that is no enemy. Such an object is dropped, so isValid
  // fails, while `enemy_id` keeps the number received.
  enemy = rt::as<enemy::Enemy>(found) ? found : nullptr;
  ct = in->readInt8();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::AttemptCatch, "com.tamsinvoll.mining.network.event.AttemptCatch",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::AttemptCatch::__reflect(rt::ClassBuilder<AttemptCatch>& b) {
  using E = AttemptCatch;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::world::Object>, int32_t>()
      .field("enemy", &E::enemy)
      .field("ct", &E::ct)
      .field("enemy_id", &E::enemy_id)
      .staticValue("CODE", E::CODE);
}
