/*
 * Sends which step of an attack a fighter showed and replays it on the receiver's engine. execute
 * runs a chain: engineOf finds the engine, getAttack lets the subclass supply the attack, and
 * replayAttack shows the step. A null from either of the first two ends the replay quietly.
 * playAnim serves the animation part, passing the received facing on to an AttackCall.
 */
#include "mining/network/event/AttackNetworkEvent.hpp"

#include "mining/Player.hpp"
#include "mining/enemy/AttackCall.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/familiar/Familiar.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

// The size of scaleX is dropped and only its direction kept: 0.5 and 2 both give true, -1 gives
// false.
AttackNetworkEvent::AttackNetworkEvent(rt::Ref<world::Object> object, rt::String elem, int32_t hit_ct, double scaleX)
    : ObjectNetworkEvent(std::move(object)), elem(std::move(elem)), hit_ct(hit_ct), leftFacing(scaleX > 0) {}

rt::Ref<enemy::Attack> AttackNetworkEvent::getAttack(const rt::Ref<enemy::AttackRenderer>&) {
  rt::throwString("abstract method, must override");
}

rt::Ref<enemy::AttackRenderer> AttackNetworkEvent::engineOf(const rt::Ref<world::Object>& object) {
  // Players are tested first because their attacks belong to the familiar, not to the player's own
  // sprite. A handler that holds no familiar yields null, which execute takes as nothing to show.
  if (auto player = rt::as<Player>(object)) {
    if (!player->familiar) rt::throwString(rt::kNullObjectReference);
    return player->familiar->familiar;
  }
  return enemy::AttackRenderer::of(object);
}

void AttackNetworkEvent::playAnim(const rt::Ref<enemy::AttackRenderer>& renderer, const rt::Ref<enemy::Attack>& attack,
                                  const rt::Ref<rt::Xml>& xml) {
  if (!renderer) return;
  // The completion is a traced record holding the sprite (see AttackCall).
  auto call = rt::make<enemy::AttackCall>();
  // Sprite, attack and facing must be set before replay, which is passed only the step's xml.
  call->sprite = renderer;
  call->attack = attack;
  call->facingLeft = leftFacing;
  call->replay(xml);
}

void AttackNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  writeHeader(out);
  out->writeStr(elem);
  // A `hit_ct` of 3 facing left goes out as 0x83; read gets 3 back from the low bits and true from
  // the top bit. The count wraps at 128, so 130 arrives as 2.
  out->writeByte((hit_ct & 0x7F) | (leftFacing ? 0x80 : 0));
}

void AttackNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  elem = in->readStr();
  const int32_t b = in->readByte();
  hit_ct = b & 0x7F;
  leftFacing = (b & 0x80) != 0;
}

void AttackNetworkEvent::execute(IConnection*) {
  rt::Ref<enemy::AttackRenderer> engine = engineOf(object);
  if (!engine) return;
  rt::Ref<enemy::Attack> attack = getAttack(engine);
  if (!attack) return;
  // A move in progress stops where it is, the step is shown as sent (no
  // step name is the first step), and the engine fires no "attack" event.
  engine->replayAttack(attack, elem.isNull() ? rt::String("pre") : elem, hit_ct, leftFacing);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::AttackNetworkEvent, "com.tamsinvoll.mining.network.event.AttackNetworkEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::AttackNetworkEvent::__reflect(rt::ClassBuilder<AttackNetworkEvent>& b) {
  using E = AttackNetworkEvent;
  b.ctor<>()
      .field("elem", &E::elem)
      .field("hit_ct", &E::hit_ct)
      .field("leftFacing", &E::leftFacing)
      .method("getAttack", &E::getAttack)
      .method("playAnim", &E::playAnim)
      .staticMethod("engineOf", &E::engineOf);
}
