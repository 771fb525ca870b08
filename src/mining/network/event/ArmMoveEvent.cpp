/*
 * Carries the target angles of one arm and replays them on the same enemy here. write and read
 * must handle the fields in the same order, because the count byte alone tells read how many
 * floats follow. isValid checks the enemy and the numbers, while the arm index is checked in
 * execute.
 */
#include "mining/network/event/ArmMoveEvent.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "mining/enemy/Arm.hpp"
#include "mining/enemy/Enemy.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

bool ArmMoveEvent::isValid() {
  if (!rt::as<enemy::Enemy>(object)) return false;
  // A null list passes; read makes a list even for a count of 0, so a received event has one.
  if (angles)
    for (int32_t i = 0; i < angles->length(); ++i)
      if (!std::isfinite(angles->get(i))) return false;
  return true;
}

void ArmMoveEvent::execute(IConnection*) {
  rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(object);
  // The index is tested against this game's own enemy: with 3 arms, 0 to 2 pass and 3 is ignored.
  if (!e || !e->arms || arm < 0 || arm >= e->arms->length()) return;
  if (rt::Ref<enemy::Arm> a = rt::as<enemy::Arm>(e->arms->get(arm))) a->setAngles(angles);
}

void ArmMoveEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeByte(arm & 0xFF);
  const int32_t all = angles ? angles->length() : 0;
  // For 300 angles `all` is 300 and `n` is 255. The count byte and the loop both use `n`, so the
  // reader expects just the floats that were written.
  const int32_t n = std::min(all, MAX_ANGLES);
  if (n < all)
    RT_TRACE(rt::Dynamic(rt::String("ArmMoveEvent: " + std::to_string(all) + " angles, the first " +
                                    std::to_string(MAX_ANGLES) + " sent")));
  out->writeByte(n);
  // Doubles are narrowed to 32-bit floats here, so the receiver's angles can differ slightly from
  // the sender's.
  for (int32_t i = 0; i < n; ++i) out->writeFloat(angles->get(i));
}

void ArmMoveEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  arm = in->readByte();
  const int32_t n = in->readByte();
  angles = rt::make<rt::Array<double>>();
  for (int32_t i = 0; i < n; ++i) angles->push(in->readFloat());
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ArmMoveEvent, "com.tamsinvoll.mining.network.event.ArmMoveEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ArmMoveEvent::__reflect(rt::ClassBuilder<ArmMoveEvent>& b) {
  using E = ArmMoveEvent;
  b.ctor<rt::Ref<mining::world::Object>, int32_t, rt::Ref<rt::Array<double>>>()
      .field("arm", &E::arm)
      .field("angles", &E::angles)
      .staticValue("CODE", E::CODE);
}
