/*
 * Packs an NPC's talk partner and pose into one byte and replays them on the receiver's copy. The
 * constructor keeps only the partner's user name; `write` turns it into a list place and `read`
 * turns it back, so both games need the same order of users. The replay then looks the name up
 * among the remote players.
 */
#include "mining/network/event/NpcTalking.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/Talking.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::network::event {

namespace {
const rt::String kTalk("talk"), kIdle("idle"), kWalk("walk");
}  // namespace

NpcTalking::NpcTalking(rt::Ref<world::Object> npc, rt::Ref<rt::Object> player, bool idleAnim)
    : ObjectNetworkEvent(std::move(npc)), idleAnim(idleAnim) {
  // A null player, another kind of object or a player without a user name leaves `talking` null,
  // which goes out as nobody.
  if (rt::Ref<Player> p = rt::as<Player>(player))
    if (rt::Ref<orvex::common::mutables::Mutable> name = p->getUsername()) talking = name->get().toStringOrNull();
}

bool NpcTalking::isValid() { return rt::as<npc::NPC>(object) != nullptr; }

void NpcTalking::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  int32_t talk = idleAnim ? 0x80 : 0;
  if (!talking.isNull() && users) {
    const int32_t place = users->indexOf(talking);
    // Place 2 with `idleAnim` gives 0x80 | 3 = 0x83, which `read` splits into the flag and 3 - 1 =
    // 2.
    if (place >= 0 && place <= MAX_PLACE) talk |= place + 1;
  }
  out->writeByte(talk);
}

void NpcTalking::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  const int32_t talk = in->readByte();
  idleAnim = (talk & 0x80) != 0;
  talking = userAt(users, (talk & 0x7F) - 1);
}

void NpcTalking::execute(IConnection*) {
  rt::Ref<npc::NPC> n = rt::as<npc::NPC>(object);
  if (!n) return;
  rt::Ref<rt::Object> with;
  rt::Ref<Main> app = Main::running();
  if (!talking.isNull() && app && app->remotePlayers) with = app->remotePlayers->get(talking).as<Player>();
  if (n->talking) n->talking->set(with ? rt::Dynamic(with) : rt::Dynamic());
  n->onCancel(false);
  // The test is on the name, not on `with`: an NPC talking with a player unknown here still takes
  // its talking pose, though its talk state was cleared.
  if (talking.isNull()) {
    n->playAnimation(kIdle, nullptr, false);
    return;
  }
  if (!idleAnim) {
    n->playLoop(kTalk);
    return;
  }
  auto shown = rt::as<tiles::render::TileAnimationRenderer>(n->renderer);
  if (shown && shown->animation == n->getAnim(kWalk)) n->playLoop(kIdle);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::NpcTalking, "com.tamsinvoll.mining.network.event.NpcTalking",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::NpcTalking::__reflect(rt::ClassBuilder<NpcTalking>& b) {
  using E = mining::network::event::NpcTalking;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<rt::Object>, bool>()
      .field("talking", &E::talking)
      .field("idleAnim", &E::idleAnim)
      .staticValue("CODE", E::CODE);
}
