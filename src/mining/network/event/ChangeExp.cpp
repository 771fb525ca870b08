/*
 * Sends an experience total and turns it back into a difference on arrival, because the copy is
 * changed through addExp and not by assignment.
 */
#include "mining/network/event/ChangeExp.hpp"

#include <algorithm>
#include <climits>

#include "mining/Player.hpp"

namespace mining::network::event {

void ChangeExp::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeInt32(exp);
}

void ChangeExp::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  exp = in->readInt32();
}

void ChangeExp::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // The difference in 64 bits: totals far apart do not wrap into the
  // opposite change.
  const int64_t delta = static_cast<int64_t>(exp) - player->experience;
  // A total of 150 against a copy at 200 adds -50, and equal totals add 0. The clamp comes before
  // the narrowing cast, so a difference of 3000000000 becomes 2147483647 and keeps its sign.
  player->addExp(static_cast<int32_t>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX)));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeExp, "com.tamsinvoll.mining.network.event.ChangeExp",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::ChangeExp::__reflect(rt::ClassBuilder<ChangeExp>& b) {
  using E = ChangeExp;
  b.ctor<rt::String, int32_t>().field("exp", &E::exp).staticValue("CODE", E::CODE);
}
