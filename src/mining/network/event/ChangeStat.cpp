/*
 * Sends a stat's whole record instead of a change and copies it into the receiving player's stat
 * of the same id.
 */
#include "mining/network/event/ChangeStat.hpp"

#include "mining/Player.hpp"
#include "mining/Stats.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

// Without a stat the answer is false, so this can be asked before isValid.
bool ChangeStat::shouldForward() const { return stat && stat->id == rt::String(FORWARDED); }

void ChangeStat::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // Checked ahead of the header, so the throw leaves no partial body in the output.
  if (!stat) rt::throwString("ChangeStat without a stat");
  PlayerNetworkEvent::write(out, users);
  stat->write(out, true);
}

void ChangeStat::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  // The id is taken off first because the Stat is constructed with it; its own read then goes on
  // with the fields that follow.
  const rt::String id = in->readStr();
  auto read = rt::make<Stat>(id);
  read->read(in, Stat::TIME_U16_VERSION);
  // Assigned only after the record is complete, so a read that throws leaves the earlier stat in
  // place.
  stat = read;
}

void ChangeStat::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  if (!stat || !player->stats) return;
  // Copies into the player's existing Stat object, so other holders of that object see the new
  // buffs.
  if (rt::Ref<Stat> mine = player->stats->get(stat->id)) mine->__copy(stat);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeStat, "com.tamsinvoll.mining.network.event.ChangeStat",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::ChangeStat::__reflect(rt::ClassBuilder<ChangeStat>& b) {
  using E = ChangeStat;
  b.ctor<rt::String, rt::Ref<mining::Stat>>().field("stat", &E::stat).staticValue("CODE", E::CODE);
}
